// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/push_key_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

// Draws a key from its control's present state: the face, then the caption, then a frame if it has
// the keyboard focus. The pressed state is read once for both face and caption, so they sink
// together.
void PushKeyView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    QPainter p(this);
    const bool sunken = heldInside();
    drawPushButton(p, rect(), system_colours::button_face, sunken);
    p.setFont(panelFont(c.font));
    drawKeyCaption(p, rect(), QString::fromStdString(c.caption), system_colours::window_text,
                   c.enabled, sunken);
    if (hasFocus()) {
        drawFocusFrame(p, rect(), system_colours::window_text);
    }
}

}  // namespace marrekstal
