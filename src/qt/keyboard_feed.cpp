// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/keyboard_feed.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "qt/main_window.h"

namespace marrekstal {

namespace {
constexpr quint32 kKeysymControlLeft = 0xffe3;
constexpr quint32 kKeysymControlRight = 0xffe4;
// XKB key codes of the left and the right Ctrl key, where no keysym comes with the event.
constexpr quint32 kScanControlLeft = 37;
constexpr quint32 kScanControlRight = 105;

struct KeyCode {
    int qt_key;
    int code;
};

// The keys that have a name, and the keypad's keys without NumLock, which come as the cursor
// keys they stand for (keypad 5 as Clear).
constexpr KeyCode kNamedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},
    {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, 93},
    {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Back, 166},
    {Qt::Key_Forward, 167},
    {Qt::Key_Refresh, 168},
    {Qt::Key_Stop, 169},
    {Qt::Key_Search, 170},
    {Qt::Key_Favorites, 171},
    {Qt::Key_HomePage, 172},
    {Qt::Key_VolumeMute, 173},
    {Qt::Key_VolumeDown, 174},
    {Qt::Key_VolumeUp, 175},
    {Qt::Key_MediaNext, 176},
    {Qt::Key_MediaPrevious, 177},
    {Qt::Key_MediaStop, 178},
    {Qt::Key_MediaPlay, 179},
    {Qt::Key_MediaTogglePlayPause, 179},
    {Qt::Key_LaunchMail, 180},
    {Qt::Key_LaunchMedia, 181},
    {Qt::Key_Launch0, 182},
    {Qt::Key_Launch1, 183},
};

// The keypad's arithmetic keys and its decimal key with NumLock on.
constexpr KeyCode kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},   {Qt::Key_Minus, 109},
    {Qt::Key_Comma, 110},    {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
};

// The keys that type a sign, by the sign of the key unshifted (German and US layouts), and the
// shifted signs of the top row as the digit key that types them.
constexpr KeyCode kSignKeys[] = {
    {Qt::Key_Udiaeresis, 186},   {Qt::Key_Semicolon, 186},       {Qt::Key_Plus, 187},
    {Qt::Key_Equal, 187},        {Qt::Key_Comma, 188},           {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},       {Qt::Key_NumberSign, 191},      {Qt::Key_Slash, 191},
    {Qt::Key_Odiaeresis, 192},   {Qt::Key_QuoteLeft, 192},       {Qt::Key_ssharp, 219},
    {Qt::Key_BracketLeft, 219},  {Qt::Key_Dead_Circumflex, 220}, {Qt::Key_AsciiCircum, 220},
    {Qt::Key_Backslash, 220},    {Qt::Key_Dead_Acute, 221},      {Qt::Key_Dead_Grave, 221},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Adiaeresis, 222},      {Qt::Key_Apostrophe, 222},
    {Qt::Key_Less, 226},         {Qt::Key_Greater, 226},         {Qt::Key_Bar, 226},
    {Qt::Key_Exclam, 49},        {Qt::Key_QuoteDbl, 50},         {Qt::Key_At, 50},
    {Qt::Key_section, 51},       {Qt::Key_Dollar, 52},           {Qt::Key_Percent, 53},
    {Qt::Key_Ampersand, 54},     {Qt::Key_ParenLeft, 56},        {Qt::Key_ParenRight, 57},
    {Qt::Key_Question, 219},     {Qt::Key_Asterisk, 187},        {Qt::Key_Colon, 190},
    {Qt::Key_Semicolon, 188},    {Qt::Key_Underscore, 189},      {Qt::Key_degree, 220},
};

template <std::size_t N>
int codeIn(const KeyCode (&table)[N], int qt_key) {
    for (const KeyCode& entry : table) {
        if (entry.qt_key == qt_key) {
            return entry.code;
        }
    }
    return 0;
}
}  // namespace

int virtualKey(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
        case Qt::Key_Control:
            if (event.nativeVirtualKey() == kKeysymControlLeft) {
                return vk::left_control;
            }
            if (event.nativeVirtualKey() == kKeysymControlRight) {
                return vk::right_control;
            }
            if (event.nativeScanCode() == kScanControlLeft) {
                return vk::left_control;
            }
            if (event.nativeScanCode() == kScanControlRight) {
                return vk::right_control;
            }
            return vk::control;
        default:
            break;
    }
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The keypad's digits come with NumLock on only; without it they are cursor keys.
        return (keypad ? vk::numpad_0 : vk::digit_0) + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return vk::letter_a + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return vk::f1 + (key - Qt::Key_F1);
    }
    if (const int code = keypad ? codeIn(kKeypadKeys, key) : 0; code != 0) {
        return code;
    }
    if (const int code = codeIn(kNamedKeys, key); code != 0) {
        return code;
    }
    return codeIn(kSignKeys, key);
}

int virtualButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return vk::left_button;
        case Qt::RightButton:
            return vk::right_button;
        case Qt::MiddleButton:
            return vk::middle_button;
        case Qt::BackButton:
            return vk::x_button_1;
        case Qt::ForwardButton:
            return vk::x_button_2;
        default:
            return 0;
    }
}

KeyboardFeed::KeyboardFeed(MainWindow& window, KeyState& keys, Scheduler& loop,
                           std::function<void(int)> key_down)
    : window_(window), keys_(keys), loop_(loop), key_down_(std::move(key_down)) {
    qApp->installEventFilter(this);
}

KeyboardFeed::~KeyboardFeed() {
    qApp->removeEventFilter(this);
}

void KeyboardFeed::buttonTaken(Qt::MouseButton button) {
    keys_.release(virtualButton(button));
}

void KeyboardFeed::pressKey(quint32 scan, int code) {
    if (scan != 0) {
        const auto it = held_.find(scan);
        if (it != held_.end() && it->second != code) {
            keys_.release(it->second);
        }
        held_[scan] = code;
    }
    keys_.press(code);
}

void KeyboardFeed::releaseKey(quint32 scan, int code) {
    // The key lets go of the code it went down as: NumLock or Shift changed meanwhile makes a
    // keypad digit come up as a cursor key.
    if (const auto it = held_.find(scan); scan != 0 && it != held_.end()) {
        code = it->second;
        held_.erase(it);
    }
    keys_.release(code);
}

bool KeyboardFeed::reachesConsole(QObject* watched) const {
    // Nothing reaches the console while it has the window disabled, while a message box waits
    // for its answer, or while the popup menu has the keys.
    return watched == window_.windowHandle() && !window_.inputBlocked() &&
           QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr;
}

bool KeyboardFeed::eventFilter(QObject* watched, QEvent* event) {
    // Each input event reaches its window once, before any of its widgets.
    if (watched == nullptr || !watched->isWindowType()) {
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int code = virtualKey(*key);
            pressKey(key->nativeScanCode(), code);
            if (reachesConsole(watched) && key_down_) {
                loop_.dispatch([this, code] { key_down_(code); });
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat lets the key up only in name: it is still held.
            if (!key->isAutoRepeat()) {
                releaseKey(key->nativeScanCode(), virtualKey(*key));
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            keys_.press(virtualButton(static_cast<QMouseEvent*>(event)->button()));
            break;
        case QEvent::MouseButtonRelease:
            keys_.release(virtualButton(static_cast<QMouseEvent*>(event)->button()));
            break;
        case QEvent::FocusOut:
            // A key let go in another program is never reported: forget them all.
            if (watched == window_.windowHandle()) {
                keys_.clear();
                held_.clear();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace marrekstal
