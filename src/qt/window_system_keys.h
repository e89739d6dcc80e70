// SPDX-License-Identifier: GPL-3.0-or-later
// The key state with the window system's own answer to "is this key down now": on X11 the
// server's keymap, on Windows the system's asynchronous key state (the implementation of each
// lies in x11/ and windows/), elsewhere the state as of the last event the program saw.
#pragma once

#include "console/key_state.h"

struct _XDisplay;

namespace marrekstal {

// Made after the application, on the console thread.
class WindowSystemKeyState : public KeyState {
  public:
    WindowSystemKeyState();
    bool physicallyDown(int code) const override;
    // Whether the window system is asked, or only the events are followed.
    bool asksWindowSystem() const { return asks_window_system_; }

  private:
    bool asks_window_system_ = false;
    _XDisplay* display_ = nullptr;  // X11's connection
};

}  // namespace marrekstal
