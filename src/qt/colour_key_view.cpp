// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/colour_key_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

// Paints the key from its model control, face first, then caption, then focus frame on top;
// heldInside() is read once, so that the bevel and the caption always agree on the pressed look.
void ColourKeyView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    QPainter p(this);
    const bool sunken = heldInside();
    drawPushButton(p, rect(), toQcolor(c.face), sunken);
    p.setFont(panelFont(c.font));
    drawKeyCaption(p, rect(), QString::fromStdString(c.caption), toQcolor(c.text), c.enabled,
                   sunken);
    if (hasFocus()) {
        drawFocusFrame(p, rect(), system_colours::window_text);
    }
}

}  // namespace marrekstal
