// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the window tests: one QApplication for the whole test program (offscreen), a
// loop runner with a time limit, synthetic mouse input and a recording error sink.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "runtime/console_error.h"

namespace marrekstal::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tests_qt";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of static lifetime may outlive main.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs Qt's loop until `done` holds; false when `limit_ms` passed first.
inline bool runLoopUntil(const std::function<bool()>& done, int limit_ms = 5000) {
    application();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    QTimer wake;  // keeps the wait below from sleeping past the limit
    wake.start(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the loop run for a while (pending paints, timers).
inline void runLoopFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    runLoopUntil([end] { return std::chrono::steady_clock::now() >= end; }, ms + 1000);
}

// A left-button event at a point of the widget, sent the way the window system would.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press in the middle of the widget and a release at `release_at` (in its coordinates).
inline void clickReleasingAt(QWidget* widget, QPoint release_at) {
    sendMouse(widget, QEvent::MouseButtonPress, widget->rect().center());
    sendMouse(widget, QEvent::MouseButtonRelease, release_at);
}

inline void click(QWidget* widget) {
    clickReleasingAt(widget, widget->rect().center());
}

}  // namespace marrekstal::testing
