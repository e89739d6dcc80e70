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
}  // namespace

int virtual_key(const QKeyEvent& event) {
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
        case Qt::Key_Shift:
            return vk::shift;
        case Qt::Key_Alt:
            return vk::alt;
        case Qt::Key_Escape:
            return vk::escape;
        default:
            break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The keypad's digits come with NumLock on only; without it they are cursor keys.
        const int base =
            event.modifiers().testFlag(Qt::KeypadModifier) ? vk::numpad_0 : vk::digit_0;
        return base + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return vk::letter_a + (key - Qt::Key_A);
    }
    return 0;
}

int virtual_button(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return vk::left_button;
        case Qt::RightButton:
            return vk::right_button;
        case Qt::MiddleButton:
            return vk::middle_button;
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
    keys_.release(virtual_button(button));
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
            const int code = virtual_key(*key);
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
                releaseKey(key->nativeScanCode(), virtual_key(*key));
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            keys_.press(virtual_button(static_cast<QMouseEvent*>(event)->button()));
            break;
        case QEvent::MouseButtonRelease:
            keys_.release(virtual_button(static_cast<QMouseEvent*>(event)->button()));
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
