// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/label_view.h"

#include <QFontMetrics>
#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

// Measures and paints a caption with the same font, alignment and flags, so that a size taken from
// the text fits what is drawn.
QSize LabelView::modelSize() const {
    const Control& c = control();
    if (c.width > 0 && c.height > 0) {
        return QSize(c.width, c.height);
    }
    const QFontMetrics metrics(panelFont(c.font));
    const QRect text = metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop | kCaptionFlags,
                                            QString::fromStdString(c.caption));
    // Each side falls back on its own: width 80 with height 0 gives 80 by one line of the font,
    // even for a caption of several lines.
    return QSize(c.width > 0 ? c.width : text.width(), c.height > 0 ? c.height : metrics.height());
}

void LabelView::paintEvent(QPaintEvent*) {
    const Control& c = control();
    QPainter p(this);
    p.fillRect(rect(), toQcolor(c.face));
    p.setFont(panelFont(c.font));
    p.setPen(toQcolor(c.text));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | kCaptionFlags,
               QString::fromStdString(c.caption));
}

}  // namespace marrekstal
