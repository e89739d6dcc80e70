// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/raised_panel_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"

namespace marrekstal {

// Paints the face first and the two bevel rings over it, and answers a right click with the
// context's popup menu.
void RaisedPanelView::paintEvent(QPaintEvent*) {
    using namespace system_colours;
    QPainter p(this);
    p.fillRect(rect(), toQcolor(control().face));
    drawRing(p, rect(), highlight, shadow);
    drawRing(p, rect().adjusted(1, 1, -1, -1), shadow, highlight);
}

void RaisedPanelView::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted even when there is no menu, so the click goes no further up.
    event->accept();
    if (context().popup != nullptr) {
        context().popup->popup(event->globalPos());
    }
}

}  // namespace marrekstal
