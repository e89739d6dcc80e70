// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/key_view.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace marrekstal {

// Turns mouse and keyboard input on a key into press and release calls on the panel input, naming
// the key. holding_ records a mouse press and space_held_ a Space press; a release is forwarded
// only while its flag is set, and the keyboard starts nothing while either is. cancelPress()
// clears both and sends nothing, so a release that arrives later is ignored.
void KeyView::cancelPress() {
    holding_ = false;
    space_held_ = false;
}

void KeyView::clickLater() {
    PanelInput& in = input();
    // The work captures the input and its own copy of the name instead of the view, so it does not
    // need the view when it runs.
    loop().post([&in, key = name()] {
        in.mousePress(key);
        in.mouseRelease(key, true);
    });
}

void KeyView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    holding_ = true;
    // Both flags are set before the dispatch, so that a repaint during the handler already finds
    // the key held.
    inside_ = true;
    loop().dispatch([this] { input().mousePress(name()); });
    update();
}

void KeyView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!holding_) {
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge, since the pressed look changes nowhere else
    // during a move.
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void KeyView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !holding_) {
        return;
    }
    holding_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    loop().dispatch([this, inside] { input().mouseRelease(name(), inside); });
    update();
}

void KeyView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace marrekstal

namespace marrekstal {

void KeyView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, which is masked out; Enter with Shift, Ctrl
    // or Alt goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Enter clicks at once, as a standard button does; holding it down clicks once.
        if (!event->isAutoRepeat() && !space_held_ && !holding_) {
            loop().dispatch([this] {
                input().mousePress(name());
                input().mouseRelease(name(), true);
            });
        }
        return;
    }
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        ControlView::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || space_held_ || holding_) {
        return;
    }
    space_held_ = true;
    loop().dispatch([this] { input().mousePress(name()); });
    update();
}

void KeyView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        ControlView::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !space_held_) {
        return;
    }
    space_held_ = false;
    // Space has no pointer position, so its release counts as inside the key.
    loop().dispatch([this] { input().mouseRelease(name(), true); });
    update();
}

void KeyView::focusInEvent(QFocusEvent* event) {
    ControlView::focusInEvent(event);
    update();
}

void KeyView::focusOutEvent(QFocusEvent* event) {
    // Space let go after the focus has gone clicks nothing.
    if (space_held_) {
        // Cleared first, so that a Space release arriving later does not send a second one.
        space_held_ = false;
        loop().dispatch([this] { input().mouseRelease(name(), false); });
    }
    ControlView::focusOutEvent(event);
    update();
}

}  // namespace marrekstal
