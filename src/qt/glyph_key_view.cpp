// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/glyph_key_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_pictures.h"

namespace marrekstal {

// Draws a key with a picture in its middle. The picture's bottom-left pixel gives the colour to
// remove, and only exact matches become transparent, so a slightly different shade stays. Painting
// goes from face to focus frame to glyph; a null picture passes through unchanged and leaves the
// key bare.
QImage GlyphKeyView::transparentGlyph(const QImage& picture) {
    if (picture.isNull()) {
        return picture;
    }
    // This format has alpha and one QRgb per pixel, which the scan line cast below relies on.
    QImage glyph = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < glyph.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            if (line[x] == clear) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return glyph;
}

void GlyphKeyView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    QPainter p(this);
    const bool sunken = heldInside();
    drawPushButton(p, rect(), toQcolor(c.face), sunken);

    if (hasFocus()) {
        drawFocusFrame(p, rect(), system_colours::window_text);
    }

    QImage glyph = transparentGlyph(panelPicture(c.picture));
    if (glyph.isNull()) {
        return;
    }
    if (!c.enabled) {
        // A disabled glyph is drawn embossed, as its caption would be.
        QImage shape = glyph;
        shape.fill(Qt::transparent);
        QPainter mask(&shape);
        mask.drawImage(0, 0, glyph);
        // SourceIn keeps the alpha already there and replaces the colour, turning the glyph into a
        // silhouette in one colour.
        mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mask.fillRect(shape.rect(), system_colours::highlight);
        mask.end();
        QImage dark = shape;
        QPainter shade(&dark);
        shade.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shade.fillRect(dark.rect(), system_colours::shadow);
        shade.end();
        const QPoint at((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
        // The highlight lies one pixel down and right, and the shadow copy then covers all but its
        // edge.
        p.drawImage(at + QPoint(1, 1), shape);
        p.drawImage(at, dark);
        return;
    }
    QPoint at((width() - glyph.width()) / 2, (height() - glyph.height()) / 2);
    if (sunken) {
        at += QPoint(1, 1);
    }
    p.drawImage(at, glyph);
}

}  // namespace marrekstal
