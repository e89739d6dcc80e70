// SPDX-License-Identifier: GPL-3.0-or-later
// The edges of the panel's faces as the device's platform draws them: one-pixel rings whose
// top and left sides take one colour and whose bottom and right sides take another.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

namespace marrekstal {

// One ring along the rectangle's border; the bottom and right colour takes the top-right and
// bottom-left corner pixels.
void drawRing(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right);

// A standard push button: its face, two rings raised (or sunken while it is held).
void drawPushButton(QPainter& p, const QRect& r, const QColor& face, bool sunken);

// A key's caption, centred on one line and cut off at the key's edges; moved one pixel to the
// right and down while the key is held. A disabled key's caption is embossed in grey.
void drawKeyCaption(QPainter& p, const QRect& r, const QString& caption, const QColor& colour,
                    bool enabled, bool sunken);

// The focus frame of a standard button: a dotted ring, every other pixel in the colour,
// three pixels inside the key's edge.
void drawFocusFrame(QPainter& p, const QRect& key, const QColor& colour);
constexpr int kFocusFrameInset = 3;

// The text flags of the panel's captions: one line, the ampersand marks the access letter.
constexpr int kCaptionFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

}  // namespace marrekstal
