// SPDX-License-Identifier: GPL-3.0-or-later
// Panel1 and Panel13, the two halves of the front, silver with a raised outer and a lowered
// inner bevel; a right click on them or on anything on them but a key opens the popup menu.
#pragma once

#include "qt/control_view.h"

namespace marrekstal {

class RaisedPanelView : public ControlView {
  public:
    using ControlView::ControlView;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace marrekstal
