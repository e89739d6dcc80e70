// SPDX-License-Identifier: GPL-3.0-or-later
// One picture of a lamp, the lit or the dark image, 39 x 39: the console shows one of each pair
// and hides the other, and the lamp takes no input of its own.
#pragma once

#include "qt/control_view.h"

namespace marrekstal {

class LampView : public ControlView {
  public:
    using ControlView::ControlView;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
