// SPDX-License-Identifier: GPL-3.0-or-later
// The views of all panel controls, made in the model's stacking order, and the one observer
// that passes each change of the model on to the view of that name, synchronously, and to a
// screen reader.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "qt/accessible_controls.h"
#include "qt/control_view.h"

namespace marrekstal {

class PanelViews : public PanelObserver {
  public:
    // Makes a view for every control of the panel but the window itself, under `window`.
    PanelViews(const ViewContext& context, QWidget& window);

    // The view of that name, or null (the window, `controls::main`, has none here).
    ControlView* view(const std::string& name) const;
    // Receives the changes of the window control, `controls::main`.
    void onWindowChanged(std::function<void(const Control&)> handler) {
        window_changed_ = std::move(handler);
    }
    // Forgets every press held on a key.
    void cancelPresses();

    void controlChanged(const Control& control) override;

  private:
    std::map<std::string, ControlView*> views_;
    AccessibleNotices notices_;
    std::function<void(const Control&)> window_changed_;
};

// The view for a control of that kind.
ControlView* makeView(const Control& control, const ViewContext& context, QWidget* parent);

}  // namespace marrekstal
