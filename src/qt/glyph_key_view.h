// SPDX-License-Identifier: GPL-3.0-or-later
// The key switch: a raised key showing its padlock picture centred, the picture's white (the
// colour of its bottom-left pixel) left out so the key's face shows through.
#pragma once

#include <QImage>

#include "qt/key_view.h"

namespace marrekstal {

class GlyphKeyView : public KeyView {
  public:
    using KeyView::KeyView;

    // The picture with every pixel of its bottom-left pixel's colour made transparent.
    static QImage transparentGlyph(const QImage& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marrekstal
