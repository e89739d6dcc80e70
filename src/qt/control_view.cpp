// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/control_view.h"

#include <QMouseEvent>

#include "panel/drag_controls.h"
#include "qt/window_drag.h"

namespace marrekstal {

// Ties a widget to one model control, which it holds by reference and which must therefore outlive
// it. refresh() copies place and visibility from the model, touching the widget only where they
// differ. The mouse handlers accept every event, so none reaches the parent, and hand window moves
// to the shared drag object if there is one.
ControlView::ControlView(const Control& control, const ViewContext& context, QWidget* parent)
    : QWidget(parent), control_(control), context_(context) {
    setObjectName(QString::fromStdString(control.name));
    // Tab reaches the tab stops only; a click focuses nothing.
    setFocusPolicy(control.tab_stop ? Qt::TabFocus : Qt::NoFocus);
}

void ControlView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const bool drag_button =
        event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton;
    if (drag_button && context_.drag != nullptr && dragsWindow(control_.name)) {
        context_.drag->begin(*event);
    }
}

void ControlView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (context_.drag != nullptr) {
        context_.drag->follow(*event);
    }
}

void ControlView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (context_.drag != nullptr) {
        context_.drag->end(*event);
    }
}

bool ControlView::withinWindow() const {
    const QWidget* top = window();
    // The whole rectangle must fit: a view 100 wide at left 350 fails in a window 400 wide.
    return isVisibleTo(top) && top->rect().contains(QRect(mapTo(top, QPoint(0, 0)), size()));
}

QSize ControlView::modelSize() const {
    return QSize(control_.width, control_.height);
}

void ControlView::refresh() {
    const QRect place(QPoint(control_.left, control_.top), modelSize());
    if (geometry() != place) {
        setGeometry(place);
    }
    // Asked relative to the parent, because isVisible() would also be false while the window
    // itself is hidden.
    if (isVisibleTo(parentWidget()) != control_.visible) {
        setVisible(control_.visible);
    }
    update();
}

}  // namespace marrekstal
