/*
 * Puts the console on the session bus as one object whose slots press its keys and read its state.
 * offerConsoleService registers the object and then the name, and hands back the service that must
 * stay alive behind them. Press and State first ask callerIsOwnUser; Press then parses the text
 * and gives the keys to keys_, which calls back for a key to be clicked on console_. The tell
 * methods turn the console's events into signals. Pending replies share the flag gone_, by which
 * leaveBus silences them.
 */
#include "dbus/console_service.h"

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QWidget>

#include "console/tmain.h"
#include "identity/program_identity.h"
#include "panel/control_names.h"
#include "script/key_script.h"

namespace marrekstal {

// The base of the other names: with an id of a.b.C the interface is a.b.C.Console and the errors
// begin with a.b.C.Error.
QString consoleServiceName() {
    return QString::fromUtf8(kApplicationId);
}
QString consoleObjectPath() {
    return QStringLiteral("/Console");
}
QString consoleInterfaceName() {
    return consoleServiceName() + ".Console";
}
QString invalidKeysErrorName() {
    return consoleServiceName() + ".Error.InvalidKeys";
}

namespace {

QString busyErrorName() {
    return consoleServiceName() + ".Error.Busy";
}

// A lamp has no state of its own here: it counts as on while the panel shows the control named by
// `lit`.
bool lampOn(const Tmain& console, const char* lit) {
    return console.panel().at(lit).visible;
}

}  // namespace

ConsoleService::ConsoleService(Tmain& console, Scheduler& loop)
    : console_(console), keys_(loop, [this](const std::string& key) {
          // A key is a click: while a message box holds the program, the mouse reaches no
          // key, and neither does a script.
          if (QApplication::activeModalWidget() != nullptr) {
              // The key is dropped here, not kept until the box closes.
              return;
          }
          console_.click(key);
      }) {}

ConsoleService::~ConsoleService() = default;

void ConsoleService::tellAlarmStarted(const std::vector<std::string>& codes,
                                      const std::string& program) {
    QStringList list;
    for (const std::string& code : codes) {
        list << QString::fromStdString(code);
    }
    emit AlarmStarted(list, QString::fromStdString(program));
}

void ConsoleService::tellCallSent(const std::string& code) {
    emit CallSent(QString::fromStdString(code));
}

void ConsoleService::tellIdle() {
    emit Idle();
}

// Works only inside a call from the bus, because message() and connection() belong to the call
// being handled. On false the error reply has been sent already, so the slot just returns. A bus
// that cannot name the user counts as a refusal.
bool ConsoleService::callerIsOwnUser() {
    // The session bus lets in only its own user as it is usually set up; the service does not
    // rely on how it is set up.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid()) {
        return true;
    }
    sendErrorReply(QDBusError::AccessDenied,
                   QString::fromUtf8("Nur der Benutzer des Simulators bedient sein Pult."));
    return false;
}

void ConsoleService::Press(const QString& keys) {
    if (!callerIsOwnUser()) {
        return;
    }
    // Checked before parsing, so that the parser never sees a text beyond the limit. The number of
    // keys has a limit of its own below.
    if (keys.size() > kLongestScript) {
        sendErrorReply(invalidKeysErrorName(),
                       QString::fromUtf8("die Tastenfolge ist zu lang: höchstens %1 Zeichen")
                           .arg(kLongestScript));
        return;
    }
    std::string reason;
    const auto parsed = parseKeyScript(keys.toStdString(), reason);
    if (!parsed) {
        sendErrorReply(invalidKeysErrorName(), QString::fromStdString(reason));
        return;
    }
    if (parsed->size() > static_cast<std::size_t>(kMostKeys)) {
        sendErrorReply(invalidKeysErrorName(),
                       QString::fromUtf8("zu viele Tasten (%1): höchstens %2 in einem Aufruf")
                           .arg(parsed->size())
                           .arg(kMostKeys));
        return;
    }
    // The answer waits until the last key is pressed.
    setDelayedReply(true);
    // Copies, because message() and connection() are valid only during the call, while the
    // callback runs later.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    // The flag is shared, not copied by value, so a callback already waiting sees the change made
    // by leaveBus.
    if (!keys_.press(*parsed, [call, bus, gone = gone_]() mutable {
            if (!*gone) {
                bus.send(call.createReply());
            }
        })) {
        bus.send(call.createErrorReply(
            busyErrorName(),
            QString::fromUtf8("das Pult hat noch %1 Tasten zu drücken; später noch einmal")
                .arg(keys_.waiting())));
    }
}

void ConsoleService::leaveBus() {
    *gone_ = true;
    QDBusConnection::sessionBus().unregisterService(consoleServiceName());
}

QVariantMap ConsoleService::State() {
    if (!callerIsOwnUser()) {
        // The empty map does not reach the caller, since Qt ignores the return value once an error
        // reply has been sent.
        return {};
    }
    // A target counts as chosen while the text of its key is red. With keys 2 and 5 red the list
    // is 2, 5, in rising order.
    QList<int> targets;
    for (int n = 1; n <= kTargetKeys; ++n) {
        if (console_.panel().at(targetKey(n)).text == colours::red) {
            targets << n;
        }
    }
    // The list of targets needs fromValue, as QVariant has no constructor for it. The name of the
    // tone system is passed with its length, so it need not end in a null.
    return {
        {"code", QString::fromStdString(console_.displayedCode())},
        {"letter", QString::fromStdString(console_.displayedProgram())},
        {"readiness_lamp", lampOn(console_, lamps::alarmfreigabe.lit)},
        {"transmit_lamp", lampOn(console_, lamps::senden.lit)},
        {"receive_lamp", lampOn(console_, lamps::empfang.lit)},
        {"alarm_running", console_.alarmRuns()},
        {"at_rest", console_.atRest()},
        {"locked", console_.state().schluessel_gesperrt >= 1},
        {"targets", QVariant::fromValue(targets)},
        {"tone_system",
         QString::fromUtf8(console_.settings().tonsystem->name.data(),
                           static_cast<int>(console_.settings().tonsystem->name.size()))},
    };
}

std::unique_ptr<ConsoleService> offerConsoleService(Tmain& console, Scheduler& loop) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    auto service = std::make_unique<ConsoleService>(console, loop);
    // The object first, so that whoever sees the name finds the console behind it.
    if (!bus.registerObject(consoleObjectPath(), service.get(),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)) {
        return nullptr;
    }
    if (!bus.registerService(consoleServiceName())) {
        // The object is taken off the bus while it still exists; returning null destroys the
        // service.
        bus.unregisterObject(consoleObjectPath());
        return nullptr;
    }
    return service;
}

}  // namespace marrekstal
