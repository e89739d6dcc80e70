// The console's control service on the session bus: Press clicks the keys of a key script as
// the mouse would, State reports the panel, and the alarm's events go out as signals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "script/paced_keys.h"

namespace marrekstal {

class Tmain;
class Scheduler;

// The bus names, all from the application id.
QString consoleServiceName();
QString consoleObjectPath();
QString consoleInterfaceName();
QString invalidKeysErrorName();

// Console thread, from Qt's event loop. The interface's name comes from the build's
// application id.
class ConsoleService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", MARREKSTAL_CONSOLE_INTERFACE)

  public:
    // The longest script taken, in characters and in keys: a trainer's longest alarm (every
    // target key and the release) fits many times over.
    static constexpr int kLongestScript = 4096;
    static constexpr int kMostKeys = 100;

    ConsoleService(Tmain& console, Scheduler& loop);
    ~ConsoleService() override;

    // The console's events, as its window hears them, out onto the bus.
    void tellAlarmStarted(const std::vector<std::string>& codes, const std::string& program);
    void tellCallSent(const std::string& code);
    void tellIdle();

    // The program is ending from outside: the service leaves the bus, and a script still waiting
    // for its keys gets no answer, as from a program that was killed, rather than one given on
    // the way out.
    void leaveBus();

  public slots:
    void Press(const QString& keys);
    QVariantMap State();

  signals:
    void AlarmStarted(const QStringList& codes, const QString& program);
    void CallSent(const QString& code);
    void Idle();

  private:
    // Whether the caller is the user this program runs as.
    bool callerIsOwnUser();

    Tmain& console_;
    PacedKeys keys_;
    std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
};

// Offers the service on the session bus. Null, without a word, when there is no session bus or
// another instance holds the name: the program runs on without it.
std::unique_ptr<ConsoleService> offerConsoleService(Tmain& console, Scheduler& loop);

}  // namespace marrekstal
