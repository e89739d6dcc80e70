// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/bevel.h"

#include "qt/panel_colours.h"

namespace marrekstal {

// Paints the edges, faces, focus frames and captions of the panel's keys. drawPushButton() fills
// the face and lays two nested drawRing() calls over it, and swaps their light and dark colours
// while the key is held. The caption and the focus frame have no background of their own, so they
// are drawn after the face.
void drawRing(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right) {
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), top_left);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), top_left);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottom_right);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottom_right);
}

void drawPushButton(QPainter& p, const QRect& r, const QColor& face, bool sunken) {
    using namespace system_colours;
    p.fillRect(r, face);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (sunken) {
        drawRing(p, r, dark_shadow, highlight);
        drawRing(p, inner, shadow, light);
    } else {
        drawRing(p, r, highlight, dark_shadow);
        drawRing(p, inner, light, shadow);
    }
}

void drawFocusFrame(QPainter& p, const QRect& key, const QColor& colour) {
    const QRect r =
        key.adjusted(kFocusFrameInset, kFocusFrameInset, -kFocusFrameInset, -kFocusFrameInset);
    // The inset takes three pixels from each side, so a key six pixels wide or high has no room
    // for a frame.
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    p.setPen(colour);
    // Dots on the even pixels, counted around the ring from the top-left corner.
    for (int x = r.left(); x <= r.right(); x += 2) {
        p.drawPoint(x, r.top());
        p.drawPoint(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        p.drawPoint(r.left(), y);
        p.drawPoint(r.right(), y);
    }
}

void drawKeyCaption(QPainter& p, const QRect& r, const QString& caption, const QColor& colour,
                    bool enabled, bool sunken) {
    const QRect text = sunken ? r.translated(1, 1) : r;
    if (enabled) {
        p.setPen(colour);
        p.drawText(text, Qt::AlignCenter | kCaptionFlags, caption);
        return;
    }
    // The light copy goes first, one pixel down and right, so that the grey one covers it where
    // they overlap and only an edge shows.
    p.setPen(system_colours::highlight);
    p.drawText(text.translated(1, 1), Qt::AlignCenter | kCaptionFlags, caption);
    p.setPen(system_colours::shadow);
    p.drawText(text, Qt::AlignCenter | kCaptionFlags, caption);
}

}  // namespace marrekstal
