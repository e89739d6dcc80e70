// SPDX-License-Identifier: GPL-3.0-or-later
// The computer keyboard and the mouse buttons into the console: every press and release the
// window system reports moves the console's key state, and every key-down that goes to the
// main window runs the console's key-down handler before the control with the focus sees it.
#pragma once

#include <functional>
#include <map>

#include <QObject>

#include "console/key_state.h"
#include "runtime/scheduler.h"

class QKeyEvent;

namespace marrekstal {

class MainWindow;

// The virtual-key code of a key event, or 0 for a key that has none. The two Ctrl keys are told
// apart by their X11 keysyms, or else by their scan codes.
int virtualKey(const QKeyEvent& event);
// The virtual-key code of a mouse button, or 0.
int virtualButton(Qt::MouseButton button);

// Watches the events of every window of the program, the dialogs' included, so that the key
// state follows each key wherever it is let go; only the main window's keys reach the console.
// Console thread.
class KeyboardFeed : public QObject {
  public:
    KeyboardFeed(MainWindow& window, KeyState& keys, Scheduler& loop,
                 std::function<void(int)> key_down);
    ~KeyboardFeed() override;

    // The window system took the button for its move of the window; it reports no release.
    void buttonTaken(Qt::MouseButton button);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool reachesConsole(QObject* watched) const;
    void pressKey(quint32 scan, int code);
    void releaseKey(quint32 scan, int code);

    MainWindow& window_;
    KeyState& keys_;
    Scheduler& loop_;
    std::function<void(int)> key_down_;
    std::map<quint32, int> held_;  // the code each key held went down as, by its scan code
};

}  // namespace marrekstal
