// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/window_system_keys.h"

#include <array>

#include <QGuiApplication>

// Xlib after Qt: its macros would otherwise rename Qt's own names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace marrekstal {

namespace {

// The keys that make up a virtual-key code: one or two keysyms, NoSymbol where none.
std::array<KeySym, 2> keysymsOf(int code) {
    if (code >= vk::letter_a && code < vk::letter_a + 26) {
        return {static_cast<KeySym>(XK_a + (code - vk::letter_a)), NoSymbol};
    }
    if (code >= vk::digit_0 && code < vk::digit_0 + 10) {
        return {static_cast<KeySym>(XK_0 + (code - vk::digit_0)), NoSymbol};
    }
    if (code >= vk::numpad_0 && code < vk::numpad_0 + 10) {
        return {static_cast<KeySym>(XK_KP_0 + (code - vk::numpad_0)), NoSymbol};
    }
    switch (code) {
        case vk::shift:
            return {XK_Shift_L, XK_Shift_R};
        case vk::control:
            return {XK_Control_L, XK_Control_R};
        case vk::alt:
            return {XK_Alt_L, XK_Alt_R};
        case vk::escape:
            return {XK_Escape, NoSymbol};
        case vk::left_control:
            return {XK_Control_L, NoSymbol};
        case vk::right_control:
            return {XK_Control_R, NoSymbol};
        default:
            return {NoSymbol, NoSymbol};
    }
}

}  // namespace

WindowSystemKeyState::WindowSystemKeyState() {
    if (auto* x11 = qGuiApp == nullptr
                        ? nullptr
                        : qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        display_ = x11->display();
        asks_window_system_ = display_ != nullptr;
    }
}

bool WindowSystemKeyState::physicallyDown(int code) const {
    if (display_ == nullptr) {
        return KeyState::physicallyDown(code);
    }
    std::array<char, 32> keymap{};
    bool asked = false;
    for (const KeySym sym : keysymsOf(code)) {
        if (sym == NoSymbol) {
            continue;
        }
        const KeyCode key = XKeysymToKeycode(display_, sym);
        if (key == 0) {
            continue;
        }
        if (!asked) {
            XQueryKeymap(display_, keymap.data());
            asked = true;
        }
        if ((static_cast<unsigned char>(keymap[key / 8]) >> (key % 8)) & 1U) {
            return true;
        }
    }
    // The mouse buttons, and keys this keyboard lacks, as the events left them.
    return asked ? false : KeyState::physicallyDown(code);
}

}  // namespace marrekstal
