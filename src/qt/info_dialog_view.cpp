// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/info_dialog_view.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {

// The palette is copied, changed and set again, so its other colours stay as they were.
void colourText(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

InfoDialogView::InfoDialogView(QWidget* main, const std::string& version,
                               const std::string& web_adresse, ErrorSink& notices)
    : DialogWindow(main, QSize(Tinfo::kWidth, Tinfo::kHeight), QString::fromUtf8(Tinfo::kTitle),
                   "info"),
      model_(*this, web_adresse, notices) {
    model_.FormCreate(version);
    for (const InfoControl& c : model_.controls()) {
        QLabel* label =
            addLabel(QString::fromStdString(c.name), QRect(c.left, c.top, c.width, c.height),
                     QString::fromStdString(c.caption));
        labels_[c.name] = label;
        label->installEventFilter(this);
    }
    QLabel* name = labels_.at("Label1");
    name->setFont(panelFont(Font{"MS Sans Serif", 24, true}));  // 18 points
    colourText(name, QColor(0, 128, 0));

    QLabel* url = labels_.at("url");
    QFont underlined = url->font();
    underlined.setUnderline(true);
    url->setFont(underlined);
    colourText(url, QColor(0, 0, 128));
    url->setCursor(Qt::PointingHandCursor);
    // The keyboard reaches the link too: Tab, then Enter or Space opens it.
    url->setFocusPolicy(Qt::TabFocus);

    // A label grows with its text, as the dialog's labels size themselves: no text is cut
    // off, whatever the address or the face standing in for the font.
    for (auto& [label_name, label] : labels_) {
        const QSize needed = label->sizeHint();
        label->resize(std::max(label->width(), needed.width()),
                      std::max(label->height(), needed.height()));
    }
    connect(this, &DialogWindow::pictureClicked, this, [this] { model_.Image1Click(); });
}

QLabel* InfoDialogView::label(const std::string& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

// A label's click is a press and a release of the left button on it; the link's is also Enter
// or Space while it has the focus.
bool InfoDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == label("url")) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            model_.click(watched->objectName().toStdString());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressed_ = mouse->button() == Qt::LeftButton ? watched : nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        const bool click = pressed_ == watched && mouse->button() == Qt::LeftButton &&
                           label != nullptr && label->rect().contains(mouse->position().toPoint());
        pressed_ = nullptr;
        if (click) {
            model_.click(watched->objectName().toStdString());
        }
    }
    return DialogWindow::eventFilter(watched, event);
}

void InfoDialogView::clickLater(const std::string& name) {
    QMetaObject::invokeMethod(
        this, [this, name] { model_.click(name); }, Qt::QueuedConnection);
}

void InfoDialogView::hideDialog() {
    hide();
}

bool InfoDialogView::openAddress(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace marrekstal
