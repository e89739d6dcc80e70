// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/check_box.h"

#include <algorithm>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "qt/bevel.h"
#include "qt/panel_colours.h"

namespace marrekstal {

// Shows one check box model and feeds it input. Painting reads the box afresh each time, while
// mouse and Space handlers pass presses and releases to it through the loop's dispatch; the model
// alone decides when the state changes. held_ pairs each forwarded release with an earlier press,
// for mouse and keyboard alike. The code expects refresh() after a model change: it repaints,
// adjusts focus and announces what differs from the told_ values.
CheckBoxView::CheckBoxView(CheckBox& box, Scheduler& loop, QWidget* parent)
    : QWidget(parent), box_(box), loop_(loop) {
    setObjectName(QString::fromStdString(box.name()));
    const DialogPlace& at = box.place();
    // The places were measured for the narrower bitmap face; the caption is never cut off.
    const int needed = kSquare + kCaptionGap +
                       fontMetrics().horizontalAdvance(QString::fromStdString(box.caption())) + 2;
    // The model's width is a minimum: with a caption 100 px wide, needed is 13 + 4 + 100 + 2 =
    // 119, so a place 90 wide grows to 119.
    setGeometry(at.left, at.top, std::max(at.width, needed), at.height);
    // No background of its own: the dialog's picture shows through.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::TabFocus);
    // Copied before refresh() runs, so that the first refresh finds no difference and announces
    // nothing.
    told_checked_ = box_.checked();
    told_enabled_ = box_.enabled();
    refresh();
}

void CheckBoxView::refresh() {
    setFocusPolicy(box_.enabled() ? Qt::TabFocus : Qt::NoFocus);
    update();
    QAccessible::State changed;
    // These bits say which states differ from the last announcement, not what they are now:
    // unticking also sets changed.checked.
    changed.checked = box_.checked() != told_checked_;
    changed.disabled = box_.enabled() != told_enabled_;
    told_checked_ = box_.checked();
    told_enabled_ = box_.enabled();
    if (changed.checked || changed.disabled) {
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CheckBoxView::clickLater() {
    // The posted work holds the model, not the view, so the box must still exist when the loop
    // runs it.
    CheckBox& box = box_;
    loop_.post([&box] {
        box.mousePress();
        box.mouseRelease();
    });
}

void CheckBoxView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool enabled = box_.enabled();
    const QRect square(0, (height() - kSquare) / 2, kSquare, kSquare);

    // The standard sunken square: white inside, or the button face when disabled.
    p.fillRect(square.adjusted(2, 2, -2, -2),
               enabled ? QColor(255, 255, 255) : system_colours::button_face);
    drawRing(p, square, system_colours::shadow, system_colours::highlight);
    drawRing(p, square.adjusted(1, 1, -1, -1), system_colours::dark_shadow, system_colours::light);

    if (box_.checked()) {
        // The tick: a 7 px wide hook three pixels thick, grey on a disabled box.
        const QColor ink = enabled ? QColor(0, 0, 0) : system_colours::gray_text;
        const int x = square.left() + 3;
        const int y = square.top() + 5;
        for (int i = 0; i < 7; ++i) {
            // The drops are 0, 1, 2, 1, 0, -1, -2: down for three columns, then up for four, which
            // keeps the tick within rows 3 to 9 of the square.
            const int drop = i < 3 ? i : 4 - i;
            p.fillRect(x + i, y + drop, 1, 3, ink);
        }
    }

    const QRect text(kSquare + kCaptionGap, 0, width() - kSquare - kCaptionGap, height());
    const QString caption = QString::fromStdString(box_.caption());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    p.setFont(font());
    if (enabled) {
        p.setPen(box_.blueCaption() ? QColor(0, 0, 255) : system_colours::window_text);
        p.drawText(text, flags, caption);
    } else {
        // Greyed as the platform greys a disabled caption: embossed.
        p.setPen(system_colours::highlight);
        // The light copy goes first, one pixel down and right, so that the grey text lies over it.
        p.drawText(text.translated(1, 1), flags, caption);
        p.setPen(system_colours::gray_text);
        p.drawText(text, flags, caption);
    }
    if (hasFocus()) {
        const QRect used = p.boundingRect(text, flags, caption);
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.drawRect(used.adjusted(-1, 0, 0, -1));
    }
}

void CheckBoxView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !box_.enabled()) {
        return;
    }
    // Set before the dispatch, so the press is already on record while its handler runs. The
    // release does not ask whether the box is enabled, so a box disabled in between still gets it.
    held_ = true;
    loop_.dispatch([this] { box_.mousePress(); });
}

void CheckBoxView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !held_) {
        return;
    }
    held_ = false;
    loop_.dispatch([this] { box_.mouseRelease(); });
}

// The space bar works the box as the mouse button does.
void CheckBoxView::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is kept out here and on release, so holding Space down gives one press and one
    // release.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (box_.enabled()) {
        held_ = true;
        loop_.dispatch([this] { box_.mousePress(); });
    }
}

void CheckBoxView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (held_) {
        held_ = false;
        loop_.dispatch([this] { box_.mouseRelease(); });
    }
}

}  // namespace marrekstal
