// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad's keys: standard raised push keys with a bold digit in the window-text colour,
// sunken while the button is held over them; a key clicks when let go over it.
#pragma once

#include "qt/key_view.h"

namespace marrekstal {

class PushKeyView : public KeyView {
  public:
    using KeyView::KeyView;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
