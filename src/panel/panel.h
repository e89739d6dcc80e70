// SPDX-License-Identifier: GPL-3.0-or-later
// The panel model: every control of the front panel by name, the latching key's behaviour,
// and the notices that tell the views what changed. No toolkit; the console thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panel/control.h"
#include "panel/control_names.h"

namespace marrekstal {

class PanelObserver {
  public:
    virtual ~PanelObserver() = default;
    // Called synchronously after a control changed, so the view repaints before the next input.
    virtual void controlChanged(const Control& control) = 0;
};

// The operator's mouse on the panel's keys, as the window's views forward it: the console, or
// a bare panel in the views' own tests.
class PanelInput {
  public:
    virtual ~PanelInput() = default;
    // Press and release of the left button; `inside` tells whether the pointer was still over
    // the key at the release.
    virtual void mousePress(const std::string& name) = 0;
    virtual void mouseRelease(const std::string& name, bool inside) = 0;
};

class Panel : public PanelInput {
  public:
    // A panel with every control in its state at creation (the layout table).
    Panel();

    // Lookup by name, composed names included. `at` throws for a name the panel lacks. A
    // control changes only through the operations below, which tell the observer.
    const Control& at(const std::string& name) const;
    const Control* find(const std::string& name) const;
    // Every control in stacking order: parents before children, later above earlier.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    void setObserver(PanelObserver* observer) { observer_ = observer; }
    // The click event of a key: set by the console for the keys it handles.
    void onClick(const std::string& name, std::function<void()> handler);

    void setCaption(const std::string& name, const std::string& caption);
    void setVisible(const std::string& name, bool visible);
    // Enabling or disabling a latching key that is not grouped releases it.
    void setEnabled(const std::string& name, bool enabled);
    // Sets a latching key down or up by program: releases its group's others, fires no click.
    void setDown(const std::string& name, bool down);
    void setFace(const std::string& name, Colour face);
    void setTextColour(const std::string& name, Colour text);
    void setBold(const std::string& name, bool bold);
    void setPicture(const std::string& name, const std::string& picture);
    void setLeft(const std::string& name, int left);
    void setWidth(const std::string& name, int width);
    // A lamp is two pictures at one place: switching on shows the lit one, hides the dark one.
    void setLamp(const LampPair& lamp, bool on);

    // The mouse on a key: press and release of the left button (a latching key acts as the
    // device's; other keys click on the release). `inside` tells whether the pointer was still
    // over the key at the release, which only the standard keys look at.
    void mousePress(const std::string& name) override;
    // A press the program delivers to the key itself: the disabled window does not stop it,
    // as it stops only the operator's mouse.
    void programPress(const std::string& name);
    void mouseRelease(const std::string& name, bool inside = true) override;
    // The mouse button is held on the key: pressed through the panel and not yet released.
    bool isPressed(const std::string& name) const { return presses_.count(name) != 0; }
    // A click from the program or a test: a press and a release over the key.
    void click(const std::string& name) {
        mousePress(name);
        mouseRelease(name, true);
    }

  private:
    Control& get(const std::string& name);
    void add(Control control);
    void changed(const Control& control);
    void releaseGroupOthers(const Control& key);
    void runClick(const std::string& name);

    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::string, Control*> by_name_;
    std::map<std::string, std::function<void()>> click_handlers_;
    // The key the mouse holds, by name, and whether a latching one was down at its press.
    std::map<std::string, bool> presses_;
    PanelObserver* observer_ = nullptr;

    friend struct LayoutBuilder;
};

// The keys of both panels stand on one grid: column c at kKeyGridLeft + kKeyGridStep x c, row r
// at kKeyGridTop + kKeyGridStep x r, in the coordinates of their panel.
constexpr int kKeyGridLeft = 24;
constexpr int kKeyGridTop = 88;
constexpr int kKeyGridStep = 56;

// The model plate `controls::Panel8` of the base model /300, where the layout puts it and where
// every load of the settings puts it back before the variant moves it.
struct ModelPlate {
    const char* caption;
    int left;
    int width;
};
constexpr ModelPlate kModel300Plate{"Alarmgeber R 7400/300", 385, 177};

// Fills the panel with the controls of the device's front, in their state at creation.
void buildLayout(Panel& panel);

}  // namespace marrekstal
