// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/key_state.h"

namespace marrekstal {

void KeyState::press(int code) {
    if (!valid(code)) {
        return;
    }
    down_.set(static_cast<std::size_t>(code));
    // A side key also sets the common code: after left Ctrl, both 162 and 17 are down.
    if (code == vk::left_control || code == vk::right_control) {
        down_.set(vk::control);
    }
}

void KeyState::release(int code) {
    if (!valid(code)) {
        return;
    }
    down_.reset(static_cast<std::size_t>(code));
    if (code == vk::left_control || code == vk::right_control) {
        // The common code stays down while the other Ctrl key is held.
        down_.set(vk::control, down_.test(vk::left_control) || down_.test(vk::right_control));
    }
}

void KeyState::clear() {
    down_.reset();
}

// A code outside 1 to 255 reads as up. The range check comes first because test throws past the
// end.
bool KeyState::down(int code) const {
    return valid(code) && down_.test(static_cast<std::size_t>(code));
}

// Ascending order decides: with left Ctrl and keypad 5 held, the result is 17, not 101 or 162.
int KeyState::lowestDown() const {
    for (int code = 0; code < vk::count; ++code) {
        if (down_.test(static_cast<std::size_t>(code))) {
            return code;
        }
    }
    return -1;
}

}  // namespace marrekstal
