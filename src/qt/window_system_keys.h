// The key state with the window system's own answer to "is this key down now": on X11 the
// server's keymap, elsewhere the state as of the last event the program saw.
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
    bool asksWindowSystem() const { return display_ != nullptr; }

  private:
    _XDisplay* display_ = nullptr;
};

}  // namespace marrekstal
