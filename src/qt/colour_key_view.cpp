#include "qt/colour_key_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

void ColourKeyView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    QPainter p(this);
    const bool sunken = heldInside();
    draw_push_button(p, rect(), to_qcolor(c.face), sunken);
    p.setFont(panel_font(c.font));
    draw_key_caption(p, rect(), QString::fromStdString(c.caption), to_qcolor(c.text), c.enabled,
                     sunken);
    if (hasFocus()) {
        draw_focus_frame(p, rect(), system_colours::window_text);
    }
}

}  // namespace marrekstal
