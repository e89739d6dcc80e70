// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the borderless window with the mouse from a control that carries it, as its title
// bar would: the window system's own move where it offers one, else the window follows the
// pointer itself until the button comes up.
#pragma once

#include <functional>

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace marrekstal {

class WindowDrag {
  public:
    explicit WindowDrag(QWidget& window) : window_(window) {}

    // A press on a control that carries the window.
    void begin(const QMouseEvent& press);
    // The pointer moved or the button came up; only while the window follows it itself.
    void follow(const QMouseEvent& move);
    void end(const QMouseEvent& release);
    bool following() const { return following_; }

    // The window system took the button for its move; its release comes to the system, not to
    // the window.
    void onSystemMove(std::function<void(Qt::MouseButton)> handler) {
        system_move_ = std::move(handler);
    }

  private:
    QWidget& window_;
    std::function<void(Qt::MouseButton)> system_move_;
    bool following_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint grip_;  // the pointer's place on the screen less the window's
};

}  // namespace marrekstal
