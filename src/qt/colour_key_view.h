// SPDX-License-Identifier: GPL-3.0-or-later
// The target keys and the speak key: a standard raised key whose face takes its back colour
// and whose caption takes its fore colour, bold when the model says so.
#pragma once

#include "qt/key_view.h"

namespace marrekstal {

class ColourKeyView : public KeyView {
  public:
    using KeyView::KeyView;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
