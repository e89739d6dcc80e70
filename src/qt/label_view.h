// SPDX-License-Identifier: GPL-3.0-or-later
// Text on the panel: the "Kontrolle" and "Alarmprogramm" labels and the display's code and
// letter. A label that the model gives no size sizes itself to its text.
#pragma once

#include "qt/control_view.h"

namespace marrekstal {

class LabelView : public ControlView {
  public:
    using ControlView::ControlView;

  protected:
    QSize modelSize() const override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
