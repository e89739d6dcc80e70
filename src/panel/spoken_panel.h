// SPDX-License-Identifier: GPL-3.0-or-later
// The panel as a screen reader tells it: for each control what it is, its German name, what it
// shows, and its state, read from the panel model alone. The views pass it to the platform.
#pragma once

#include <string>

#include "panel/panel.h"

namespace marrekstal {

// What kind of thing a reader announces.
enum class SpokenRole {
    Panel,         // Panel1 and Panel13
    Group,         // the display frame
    Button,        // a key that clicks
    ToggleButton,  // a key that stays down or selected, the key switch
    Label,         // captions and the displays
    Indicator,     // a lamp
    Separator,     // the thin lines
};

struct SpokenControl {
    SpokenRole role = SpokenRole::Label;
    std::string name;
    std::string description;
    // What a label shows, for its text; "" for everything else.
    std::string text;
    // A toggle button: down, selected or locked.
    bool checked = false;
    // Takes a press now: a key that is enabled, shown, and on a window that takes input.
    bool takes_press = false;
    // A key under its cover plate.
    bool covered = false;
};

// The reading of one control of the panel; its state comes from the whole panel (a lamp's pair,
// a key's cover, the window's input).
SpokenControl speak(const Panel& panel, const Control& control);

}  // namespace marrekstal
