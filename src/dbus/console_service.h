// SPDX-License-Identifier: GPL-3.0-or-later
// The console's control service on the session bus, the console's side of it: keys that
// scripts send are pressed as clicks at an operator's pace, each script answered with what
// its keys did; the console's view and its events go to the bus's own thread, which answers
// every caller (see console_bus_object.h). Console thread.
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

namespace marrekstal {

class Tmain;
class Scheduler;
class ConsoleBusObject;

class ConsoleService : public QObject {
    Q_OBJECT

  public:
    // `raise` brings the console's window to the front, for a second launch.
    ConsoleService(Tmain& console, Scheduler& loop, std::function<void()> raise);
    ~ConsoleService() override;

    // The console's events, as its window hears them, out onto the bus.
    void tellAlarmStarted(const std::vector<std::string>& codes, const std::string& program);
    void tellCallSent(const std::string& code);
    void tellIdle();
    void tellSoundFailed(const std::string& message);
    // Something on the panel changed: the view is read again once the operation is over.
    void consoleChanged();

    // The program is ending from outside: the service leaves the bus, and a script still waiting
    // for its keys gets no answer, as from a program that was killed, rather than one given on
    // the way out.
    void leaveBus();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend std::unique_ptr<ConsoleService> offerConsoleService(Tmain&, Scheduler&,
                                                               std::function<void()>);
    struct Script;
    bool start();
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
    ConsoleBusObject* object_ = nullptr;
    PacedKeys keys_;
    // Gone with this object: work posted for it is dropped.
    LifetimeToken alive_;
    // Left the bus on the way out: no script is answered any more.
    bool gone_ = false;
};

// Offers the service on the session bus: the objects at once, the name without waiting for
// the bus. Null, without a word, when there is no session bus: the program runs on without it.
std::unique_ptr<ConsoleService> offerConsoleService(Tmain& console, Scheduler& loop,
                                                    std::function<void()> raise);

// A second launch: asks the instance that holds the name to bring its window forward. True
// when it did, and this program has nothing more to do.
bool activateRunningInstance();

}  // namespace marrekstal
