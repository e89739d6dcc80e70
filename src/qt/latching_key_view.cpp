// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/latching_key_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

// Paints a key from its control's current state, deriving both ring shades from the face colour,
// so that a key of another colour needs no shades of its own.
QColor LatchingKeyView::lighter(const QColor& face) {
    // The added 1 rounds halves up: 192 gives 224, 0 gives 128, and 255 stays 255, so no channel
    // leaves its range.
    return QColor((face.red() + 255 + 1) / 2, (face.green() + 255 + 1) / 2,
                  (face.blue() + 255 + 1) / 2);
}

QColor LatchingKeyView::darker(const QColor& face) {
    // Rounds the same way: 255 gives 128, 192 gives 96, and 0 stays 0.
    return QColor((face.red() + 1) / 2, (face.green() + 1) / 2, (face.blue() + 1) / 2);
}

void LatchingKeyView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    const QColor face = toQcolor(c.face);
    const QColor light = lighter(face);
    const QColor dark = darker(face);
    const QColor black(0, 0, 0);

    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, face);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    // A key that is down swaps the two shades of each ring, and its caption moves down a pixel
    // with it.
    if (c.down) {
        drawRing(p, r, black, light);
        drawRing(p, inner, dark, light);
    } else {
        drawRing(p, r, light, black);
        drawRing(p, inner, light, dark);
    }

    p.setFont(panelFont(c.font));
    p.setPen(c.enabled ? toQcolor(c.text) : system_colours::gray_text);
    p.drawText(c.down ? r.translated(0, 1) : r, Qt::AlignCenter | kCaptionFlags,
               QString::fromStdString(c.caption));
    if (hasFocus()) {
        // In the caption's colour, which stands out on every face (white on blue, black on red).
        drawFocusFrame(p, r, toQcolor(c.text));
    }
}

}  // namespace marrekstal
