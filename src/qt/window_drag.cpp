// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace marrekstal {

// Hands the move to the window system, or, where that is refused, keeps the grip from press to
// release and moves the window itself.
void WindowDrag::begin(const QMouseEvent& press) {
    if (following_) {
        return;
    }
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        if (system_move_) {
            system_move_(press.button());
        }
        return;
    }
    // Refused, as by X11 without a window manager: the window moves with the pointer.
    following_ = true;
    button_ = press.button();
    // Pointer at (500, 300), window at (400, 250): the grip is (100, 50), and a pointer at (510,
    // 300) puts the window at (410, 250).
    grip_ = press.globalPosition().toPoint() - window_.pos();
}

void WindowDrag::follow(const QMouseEvent& move) {
    if (!following_) {
        return;
    }
    const QPoint to = move.globalPosition().toPoint() - grip_;
    if (to != window_.pos()) {
        window_.move(to);
    }
}

void WindowDrag::end(const QMouseEvent& release) {
    // Another button's release does not end the drag.
    if (!following_ || release.button() != button_) {
        return;
    }
    follow(release);
    following_ = false;
}

}  // namespace marrekstal
