// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/panel_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace marrekstal {

namespace {

bool installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Adds the font files that exist; true when the family is then known.
bool load(const QString& family, const QStringList& paths) {
    if (installed(family)) {
        return true;
    }
    for (const QString& path : paths) {
        if (QFile::exists(path)) {
            QFontDatabase::addApplicationFont(path);
        }
    }
    return installed(family);
}

struct Families {
    QString sans;
    QString mono;
};

const Families& families() {
    static const Families chosen = [] {
        Families f;
        // Wine's own MS Sans Serif is a bitmap face of three sizes; its Tahoma scales. Its
        // bold file draws regular strokes at bold widths, which spaces the letters apart, so
        // the bold is made from the regular outlines instead.
        f.sans = load("Tahoma", {"/usr/share/wine/fonts/tahoma.ttf"})
                     ? QString("Tahoma")
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        f.mono = load("Liberation Mono",
                      {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                       "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
                       "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
                       "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf"})
                     ? QString("Liberation Mono")
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        return f;
    }();
    return chosen;
}

}  // namespace

QString panelFontFamily(const std::string& family) {
    const QString name = QString::fromStdString(family);
    if (name.compare("MS Sans Serif", Qt::CaseInsensitive) == 0) {
        return families().sans;
    }
    if (name.compare("Courier New", Qt::CaseInsensitive) == 0) {
        return installed(name) ? name : families().mono;
    }
    return name;
}

QFont panelFont(const Font& font) {
    QFont qfont(panelFontFamily(font.family));
    const bool mono = panelFontFamily(font.family) == families().mono;
    qfont.setStyleHint(mono ? QFont::TypeWriter : QFont::SansSerif);
    qfont.setPixelSize(font.pixels);
    qfont.setBold(font.bold);
    // Full hinting keeps regular text sharp at 96 dpi; on a made-up bold it would space the
    // letters apart, so bold text is hinted only vertically.
    qfont.setHintingPreference(font.bold ? QFont::PreferVerticalHinting : QFont::PreferFullHinting);
    return qfont;
}

}  // namespace marrekstal
