// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/dialog_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "qt/accessible_controls.h"
#include "qt/panel_fonts.h"
#include "runtime/embedded.h"

namespace marrekstal {

// Provides the dialogs' shared background and the window that paints it. The picture is decoded on
// first use and kept; a null image stands for a missing one. present() prepares, centres and shows
// a hidden window, and closing merely hides it, so the same object can be presented again. A left
// press and release on the background becomes pictureClicked().
const QImage& dialogPicture() {
    static const QImage picture = [] {
        for (std::size_t i = 0; i < embedded_pictures_count; ++i) {
            const EmbeddedFile& file = embedded_pictures[i];
            if (file.name != nullptr && std::string_view(file.name) == "dialog") {
                return QImage::fromData(file.data, static_cast<int>(file.size), "JPEG");
            }
        }
        return QImage();
    }();
    return picture;
}

DialogWindow::DialogWindow(QWidget* main, QSize size, const QString& title, const QString& name)
    // A dialog of the main window: no taskbar entry of its own, and kept above the panel.
    : QWidget(main, Qt::Dialog | Qt::FramelessWindowHint), main_(main) {
    setObjectName(name);
    setWindowTitle(title);
    setFixedSize(size);
    setFont(panelFont(Font{"MS Sans Serif", 11, false}));
    // The picture covers every pixel; nothing behind it needs clearing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleControls();
}

void DialogWindow::present() {
    if (!isVisible()) {
        // The hook and the move come before show(), so the dialog appears with its contents ready
        // and already in place.
        aboutToAppear();
        centreOnMain();
        show();
    }
    raise();
    activateWindow();
}

void DialogWindow::centreOnMain() {
    QRect over;
    if (main_ != nullptr) {
        over = main_->geometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->geometry();
    } else {
        return;
    }
    // Half the difference in size goes on each side: over a main window at left 100 and 800 wide,
    // a dialog 400 wide lands at 100 + 200 = 300. A dialog larger than the main window overhangs
    // it evenly.
    move(over.left() + (over.width() - width()) / 2, over.top() + (over.height() - height()) / 2);
}

void DialogWindow::nameField(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    QString name = label->text();
    if (name.endsWith(QChar(':'))) {
        name.chop(1);
    }
    field->setAccessibleName(name);
}

QLabel* DialogWindow::addLabel(const QString& name, const QRect& place, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setTextFormat(Qt::PlainText);
    // A click on a label is the label's own, never the picture's.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

void DialogWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& picture = dialogPicture();
    // The window is marked as painting every pixel itself, so without a picture it must still fill
    // its whole area.
    if (picture.isNull()) {
        p.fillRect(rect(), QColor(192, 192, 192));
        return;
    }
    // Another window size stretches the picture over the whole client area.
    p.setRenderHint(QPainter::SmoothPixmapTransform, picture.size() != size());
    p.drawImage(rect(), picture);
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
    // Every press overwrites the flag, so a right press during a left hold cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
}

void DialogWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the signal, so that slots run with no press pending.
    pressed_ = false;
    if (click) {
        emit pictureClicked();
    }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the close from going through; hide() alone takes the dialog off the
    // screen.
    event->ignore();
    hide();
}

}  // namespace marrekstal
