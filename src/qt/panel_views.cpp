// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/panel_views.h"

#include "qt/colour_key_view.h"
#include "qt/glyph_key_view.h"
#include "qt/label_view.h"
#include "qt/lamp_view.h"
#include "qt/latching_key_view.h"
#include "qt/plate_view.h"
#include "qt/push_key_view.h"
#include "qt/raised_panel_view.h"

namespace marrekstal {

// Builds one widget for each model control it has a view for and keeps them by control name, so
// that a change in the model reaches its widget. The constructor walks the controls once, hangs
// each view under its parent's child host and fills the map that lookup, press cancelling and
// change delivery share. The window control has no view here, so its changes go to a handler
// instead.
ControlView* makeView(const Control& control, const ViewContext& context, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::Panel:
            return new RaisedPanelView(control, context, parent);
        case ControlKind::LatchingKey:
            return new LatchingKeyView(control, context, parent);
        case ControlKind::ColourKey:
            return new ColourKeyView(control, context, parent);
        case ControlKind::PushKey:
            return new PushKeyView(control, context, parent);
        case ControlKind::GlyphKey:
            return new GlyphKeyView(control, context, parent);
        case ControlKind::Lamp:
            return new LampView(control, context, parent);
        case ControlKind::Label:
            return new LabelView(control, context, parent);
        case ControlKind::Plate:
            return new PlateView(control, context, parent);
        case ControlKind::Window:
            break;
    }
    return nullptr;
}

PanelViews::PanelViews(const ViewContext& context, QWidget& window) {
    // Parents come before their children, and a later sibling lies above an earlier one, as
    // a later child widget does in Qt.
    for (const auto& control : context.panel.controls()) {
        if (control->kind == ControlKind::Window) {
            continue;
        }
        QWidget* parent = &window;
        // Finds a parent only if this loop has already made its view. A control whose parent is
        // the window itself, or has no view, goes straight onto the window.
        if (const auto it = views_.find(control->parent); it != views_.end()) {
            parent = it->second->childHost();
        }
        ControlView* view = makeView(*control, context, parent);
        if (view == nullptr) {
            continue;
        }
        views_[control->name] = view;
        view->refresh();
        notices_.follow(view);
    }
}

ControlView* PanelViews::view(const std::string& name) const {
    const auto it = views_.find(name);
    return it == views_.end() ? nullptr : it->second;
}

void PanelViews::cancelPresses() {
    for (const auto& [name, view] : views_) {
        // The map holds plates, lamps and labels too; the cast gives null for a view that is no
        // key, and it is skipped.
        if (auto* key = dynamic_cast<KeyView*>(view)) {
            key->cancelPress();
        }
    }
}

void PanelViews::controlChanged(const Control& control) {
    if (control.kind == ControlKind::Window) {
        // The handler may be unset; the window's change then goes to the notices alone.
        if (window_changed_) {
            window_changed_(control);
        }
    } else if (ControlView* v = view(control.name)) {
        v->refresh();
    }
    notices_.controlChanged(control);
}

}  // namespace marrekstal
