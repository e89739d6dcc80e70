#include "qt/control_view.h"

namespace marrekstal {

ControlView::ControlView(const Control& control, const ViewContext& context, QWidget* parent)
    : QWidget(parent), control_(control), context_(context) {
    setObjectName(QString::fromStdString(control.name));
    setFocusPolicy(Qt::NoFocus);
}

QSize ControlView::modelSize() const {
    return QSize(control_.width, control_.height);
}

void ControlView::refresh() {
    const QRect place(QPoint(control_.left, control_.top), modelSize());
    if (geometry() != place) {
        setGeometry(place);
    }
    if (isVisibleTo(parentWidget()) != control_.visible) {
        setVisible(control_.visible);
    }
    update();
}

}  // namespace marrekstal
