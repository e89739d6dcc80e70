// SPDX-License-Identifier: GPL-3.0-or-later
// The one interface between the console's control service and the way scripts reach it: the
// session bus on Linux, a named pipe of the user's session on Windows. The service presses the
// keys, keeps the view and tells the events; a transport only carries calls in and answers,
// views and events out, and checks who calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace marrekstal {

// What the console's side does for a transport. Each may be called on the transport's own
// thread and hands its work to the console's thread; `answer` is called back from there, once.
struct ConsoleSide {
    std::function<void(std::vector<std::string> keys,
                       std::function<void(QVariantMap outcome)> answer)>
        press;
    // Each answers through `done`, from the console's thread, once the console has done it and
    // its view is out: a caller that asks for the state next sees what it did.
    std::function<void(std::function<void()> done)> reset;
    std::function<void(std::function<void()> done)> close_message;
    std::function<void()> quit;
    std::function<void()> activate;
};

class ControlTransport {
  public:
    virtual ~ControlTransport() = default;
    // From the console's thread: the console's view (by property name), and its events.
    virtual void publish(QVariantMap view) = 0;
    virtual void tellAlarmStarted(QStringList codes, QString program) = 0;
    virtual void tellCallSent(QString code) = 0;
    virtual void tellIdle() = 0;
    virtual void tellSoundFailed(QString message) = 0;
    // The program is ending: no new caller reaches the console any more.
    virtual void leave() = 0;
};

}  // namespace marrekstal
