// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on a key of the panel: the left button's press and release go to the panel model,
// each through the loop's dispatch point. The model decides what the key does.
#pragma once

#include "qt/control_view.h"

namespace marrekstal {

// A key forwards every left release that follows a press it forwarded, wherever the pointer
// then is: a latching key clicks on the release even outside itself. Keys open no popup menu.
// A key that has the focus is pressed by Space, as a standard button is, or clicked by Enter,
// and shows a frame.
class KeyView : public ControlView {
  public:
    using ControlView::ControlView;

    // While the window takes no input, a press held on a key is forgotten.
    void cancelPress();
    // A click from outside the mouse (a screen reader's press action): a press and a release
    // over the key, through the console's input after the current handler, so that a message
    // box the click brings up does not hold the reader's call.
    void clickLater();

  protected:
    // Standard keys look pressed while the button is held and the pointer is over them, or
    // while Space is held on them.
    bool heldInside() const {
        return panel().isPressed(name()) && ((holding_ && inside_) || space_held_);
    }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool holding_ = false;
    bool inside_ = false;
    bool space_held_ = false;
};

}  // namespace marrekstal
