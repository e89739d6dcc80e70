// SPDX-License-Identifier: GPL-3.0-or-later
// The console's control service, the console's side of it: keys that scripts send are pressed
// as clicks at an operator's pace, each script answered with what its keys did; the console's
// view and its events go to the transport (the session bus, a named pipe), whose own thread
// answers every caller. Console thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "runtime/lifetime_token.h"
#include "script/paced_keys.h"
#include "service/control_transport.h"

namespace marrekstal {

class Tmain;
class Scheduler;

class ConsoleService : public QObject {
    Q_OBJECT

  public:
    // `raise` brings the console's window to the front, for a second launch.
    ConsoleService(Tmain& console, Scheduler& loop, std::function<void()> raise);
    ~ConsoleService() override;

    // Opens the transport for the console's side; null when it cannot be offered.
    using OpenTransport = std::function<std::unique_ptr<ControlTransport>(ConsoleSide side)>;

    // The console's events, as its window hears them, out to the callers.
    void tellAlarmStarted(const std::vector<std::string>& codes, const std::string& program);
    void tellCallSent(const std::string& code);
    void tellIdle();
    void tellSoundFailed(const std::string& message);
    // Something on the panel changed: the view is read again once the operation is over.
    void consoleChanged();

    // The program is ending from outside: the service stops taking callers, and a script still
    // waiting for its keys gets no answer, as from a program that was killed, rather than one
    // given on the way out.
    void leave();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend std::unique_ptr<ConsoleService> offerConsoleService(Tmain&, Scheduler&,
                                                               std::function<void()>,
                                                               OpenTransport);
    struct Script;
    bool start(const OpenTransport& open);
    void press(std::vector<std::string> keys, std::function<void(QVariantMap)> answer);
    void click(const std::string& key);
    void answerIfDone(const std::shared_ptr<Script>& script);
    // The script the console's events belong to now: the one clicking, else the one releasing.
    std::shared_ptr<Script> scriptOfEvent() const;
    void releaseSettled();
    void answer(const std::shared_ptr<Script>& script);
    void refreshView();
    void closeMessage();

    Tmain& console_;
    Scheduler& loop_;
    std::function<void()> raise_;
    std::deque<std::shared_ptr<Script>> scripts_;
    // The script whose key is being clicked now, and that key.
    std::shared_ptr<Script> clicking_;
    // The script whose key released an alarm that is not yet on air: its answer waits until
    // the alarm has gone on air, its sound has failed, or the console rests without it.
    std::shared_ptr<Script> releasing_;
    QString clicking_key_;
    bool clicking_told_ = false;
    QString message_;
    bool refresh_posted_ = false;
    std::unique_ptr<ControlTransport> transport_;
    PacedKeys keys_;
    // Gone with this object: work posted for it is dropped.
    LifetimeToken alive_;
    // Left the bus on the way out: no script is answered any more.
    bool gone_ = false;
};

// Offers the service through the transport that `open` makes. Null, without a word, when it
// cannot be offered: the program runs on without it.
std::unique_ptr<ConsoleService> offerConsoleService(Tmain& console, Scheduler& loop,
                                                    std::function<void()> raise,
                                                    ConsoleService::OpenTransport open);

}  // namespace marrekstal
