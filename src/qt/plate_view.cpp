// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/plate_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {
// Paints a plate with its bevel and an optional centred caption, and gives a sunken plate an inner
// widget to hold its children. The constructor decides on that widget from the bevel, once, while
// painting reads the bevel each time. This edge width serves both the widget's geometry and the
// painter, so the children begin where the two rings end.
constexpr int kSunkenEdge = 2;
}

PlateView::PlateView(const Control& control, const ViewContext& context, QWidget* parent)
    : ControlView(control, context, parent) {
    if (control.bevel == Bevel::Sunken) {
        client_ = new QWidget(this);
        client_->setFocusPolicy(Qt::NoFocus);
    }
}

QWidget* PlateView::childHost() {
    return client_ != nullptr ? client_ : this;
}

void PlateView::refresh() {
    ControlView::refresh();
    if (client_ != nullptr) {
        // A sunken plate of 100 x 40 gets a client area of 96 x 36 at (2, 2), so children cannot
        // cover the edge.
        client_->setGeometry(rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge));
    }
}

void PlateView::paintEvent(QPaintEvent*) {
    using namespace system_colours;
    const Control& c = control();
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, toQcolor(c.face));
    switch (c.bevel) {
        case Bevel::None:
            break;
        case Bevel::Raised:
            drawRing(p, r, highlight, shadow);
            r.adjust(1, 1, -1, -1);
            break;
        case Bevel::Sunken:
            drawRing(p, r, shadow, highlight);
            drawRing(p, r.adjusted(1, 1, -1, -1), dark_shadow, light);
            // Leaves the caption the area inside the edge to be centred in.
            r.adjust(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge);
            break;
        case Bevel::RaisedOuterLoweredInner:
            drawRing(p, r, highlight, shadow);
            drawRing(p, r.adjusted(1, 1, -1, -1), shadow, highlight);
            r.adjust(2, 2, -2, -2);
            break;
    }
    if (!c.caption.empty()) {
        p.setFont(panelFont(c.font));
        p.setPen(toQcolor(c.text));
        p.drawText(r, Qt::AlignCenter | kCaptionFlags, QString::fromStdString(c.caption));
    }
}

}  // namespace marrekstal
