#include "qt/plate_view.h"

#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {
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
        client_->setGeometry(rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge));
    }
}

void PlateView::paintEvent(QPaintEvent*) {
    using namespace system_colours;
    const Control& c = control();
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, to_qcolor(c.face));
    switch (c.bevel) {
        case Bevel::None:
            break;
        case Bevel::Raised:
            draw_ring(p, r, highlight, shadow);
            r.adjust(1, 1, -1, -1);
            break;
        case Bevel::Sunken:
            draw_ring(p, r, shadow, highlight);
            draw_ring(p, r.adjusted(1, 1, -1, -1), dark_shadow, light);
            r.adjust(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge);
            break;
        case Bevel::RaisedOuterLoweredInner:
            draw_ring(p, r, highlight, shadow);
            draw_ring(p, r.adjusted(1, 1, -1, -1), shadow, highlight);
            r.adjust(2, 2, -2, -2);
            break;
    }
    if (!c.caption.empty()) {
        p.setFont(panel_font(c.font));
        p.setPen(to_qcolor(c.text));
        p.drawText(r, Qt::AlignCenter | kCaptionFlags, QString::fromStdString(c.caption));
    }
}

}  // namespace marrekstal
