// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/lamp_view.h"

#include <QPainter>

#include "qt/panel_pictures.h"

namespace marrekstal {

// Draws the control's picture unscaled from the top-left corner, looked up anew at each paint.
void LampView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, panelPicture(control().picture));
}

}  // namespace marrekstal
