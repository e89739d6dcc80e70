// SPDX-License-Identifier: GPL-3.0-or-later
// The function keys and the Alarm keys: a flat coloured face inside two rings that latch
// down; a disabled key keeps its face and greys only its caption.
#pragma once

#include "qt/key_view.h"

namespace marrekstal {

class LatchingKeyView : public KeyView {
  public:
    using KeyView::KeyView;

    // The shades of the rings: about halfway to white, and about halfway to black.
    static QColor lighter(const QColor& face);
    static QColor darker(const QColor& face);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
