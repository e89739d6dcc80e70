// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's physical state on Windows: the console's key codes are Windows' own virtual
// keys, which GetAsyncKeyState answers for as the keys are now.
#include <windows.h>

#include "qt/window_system_keys.h"

namespace marrekstal {

WindowSystemKeyState::WindowSystemKeyState() {
    asks_window_system_ = true;
}

bool WindowSystemKeyState::physicallyDown(int code) const {
    // The mouse buttons as the events left them: a swapped mouse would turn them round.
    if (code == VK_LBUTTON || code == VK_RBUTTON || code == VK_MBUTTON) {
        return KeyState::physicallyDown(code);
    }
    // The high bit: down now.
    return (static_cast<unsigned short>(GetAsyncKeyState(code)) & 0x8000U) != 0;
}

}  // namespace marrekstal
