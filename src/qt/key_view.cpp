#include "qt/key_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace marrekstal {

void KeyView::cancelPress() {
    holding_ = false;
}

void KeyView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    holding_ = true;
    inside_ = true;
    loop().dispatch([this] { panel().mousePress(name()); });
    update();
}

void KeyView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!holding_) {
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void KeyView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !holding_) {
        return;
    }
    holding_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    loop().dispatch([this, inside] { panel().mouseRelease(name(), inside); });
    update();
}

void KeyView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace marrekstal
