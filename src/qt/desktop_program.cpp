// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/desktop_program.h"

#include <string_view>

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include "identity/program_identity.h"
#include "runtime/embedded.h"

namespace marrekstal {

QIcon programIcon() {
    QIcon icon;
    for (std::size_t i = 0; i < embedded_icons_count; ++i) {
        const EmbeddedFile& file = embedded_icons[i];
        if (file.name != nullptr && std::string_view(file.name).starts_with("icon-")) {
            icon.addPixmap(QPixmap::fromImage(
                QImage::fromData(file.data, static_cast<int>(file.size), "PNG")));
        }
    }
    return icon;
}

void appearAsDesktopProgram() {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kApplicationId));
    // Every text of the console is German, whatever the session's language: so are Qt's own,
    // the line edits' context menu and the message boxes' buttons. Without the translation
    // (qt6-translations-l10n) they stay English.
    static QTranslator qt_texts;
    if (qt_texts.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt_texts);
    }
}

void showProgramIcon() {
    QApplication::setWindowIcon(programIcon());
}

}  // namespace marrekstal
