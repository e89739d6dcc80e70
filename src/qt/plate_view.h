// SPDX-License-Identifier: GPL-3.0-or-later
// The plates of the panel: captions without bevel, the thin grey lines, the sunken frame of
// the display (its children sit inside its edge) and the raised cover plates.
#pragma once

#include "qt/control_view.h"

namespace marrekstal {

class PlateView : public ControlView {
  public:
    PlateView(const Control& control, const ViewContext& context, QWidget* parent);

    void refresh() override;
    QWidget* childHost() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The client area inside a sunken edge; null for the other plates.
    QWidget* client_ = nullptr;
};

}  // namespace marrekstal
