// SPDX-License-Identifier: GPL-3.0-or-later
// The computer's keys and mouse buttons as the console reads them: which were down when the
// event now handled was made, and which are physically down now, by virtual-key code.
#pragma once

#include <bitset>

namespace marrekstal {

// The virtual-key codes the console knows.
namespace vk {
constexpr int left_button = 1;
constexpr int right_button = 2;
constexpr int middle_button = 4;
constexpr int x_button_1 = 5;
constexpr int x_button_2 = 6;
constexpr int shift = 16;
constexpr int control = 17;
constexpr int alt = 18;
constexpr int escape = 27;
constexpr int digit_0 = 48;  // the top row: enters nothing
constexpr int letter_a = 65;
constexpr int numpad_0 = 96;  // the keypad with NumLock on, 96 to 105
constexpr int f1 = 112;       // F1 to F24, 112 to 135
constexpr int left_control = 162;
constexpr int right_control = 163;
constexpr int count = 256;
}  // namespace vk

// Follows every press and release the window system reports, in their order. Either Ctrl key
// also holds the common Ctrl code, as long as one of the two is down. Console thread.
class KeyState {
  public:
    virtual ~KeyState() = default;

    void press(int code);
    void release(int code);
    // Everything up: the window lost the focus, so releases elsewhere would go unseen.
    void clear();

    // Down as of the event now handled.
    bool down(int code) const;
    // The lowest code that is down, or -1 when none is.
    int lowestDown() const;

    // Down at this instant. Without a query of the window system's own, the state as of the
    // last event seen.
    virtual bool physicallyDown(int code) const { return down(code); }

  private:
    static bool valid(int code) { return code > 0 && code < vk::count; }
    std::bitset<vk::count> down_;
};

}  // namespace marrekstal
