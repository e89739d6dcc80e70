#include "dbus/press_client.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "dbus/console_service.h"
#include "runtime/utf8.h"
#include "script/key_script.h"
#include "script/paced_keys.h"

namespace marrekstal {

namespace {

constexpr int kPressed = 0;
constexpr int kNotReached = 1;
constexpr int kBadKeys = 2;

const char* const kNoSimulator = "Kein laufender Marrekstal Simulator gefunden.";

void say(std::FILE* stream, const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

// The bus's text, whatever it holds, safe for a terminal.
std::string shown(const QString& text) {
    return escapedForTerminal(text.toStdString());
}

// Follows the console's signals from the call of Press until the console rests.
class PressClient : public QObject {
    Q_OBJECT

  public:
    PressClient(QDBusConnection bus, bool wait) : bus_(std::move(bus)), wait_(wait) {}

    void start(const QString& keys, int key_count) {
        if (wait_) {
            // Listening before the keys go out, so that no signal of their alarm is missed.
            for (const char* name : {"AlarmStarted", "CallSent", "Idle"}) {
                const QByteArray slot = QByteArray("1on") + name +
                                        (name[0] == 'A'   ? "(QStringList,QString)"
                                         : name[0] == 'C' ? "(QString)"
                                                          : "()");
                bus_.connect(consoleServiceName(), consoleObjectPath(), consoleInterfaceName(),
                             name, this, slot.constData());
            }
            auto* watcher = new QDBusServiceWatcher(
                consoleServiceName(), bus_, QDBusServiceWatcher::WatchForUnregistration, this);
            connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
                say(stderr,
                    "marrekstal: Der Marrekstal Simulator wurde beendet, bevor das Pult "
                    "ruhte.");
                finish(kNotReached);
            });
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            consoleServiceName(), consoleObjectPath(), consoleInterfaceName(), "Press");
        call << keys;
        // The answer comes after the last key, at an operator's pace, behind what still waits.
        const int limit =
            25'000 + (key_count + static_cast<int>(PacedKeys::kMostWaiting)) * PacedKeys::kPaceMs;
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, limit), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, &PressClient::pressed);
    }

    int result() const { return result_; }

  public slots:
    void onAlarmStarted(const QStringList& codes, const QString& program) {
        std::string line = "Alarm:";
        for (const QString& code : codes) {
            line += " " + shown(code);
        }
        if (!program.isEmpty()) {
            line += " (" + shown(program) + ")";
        }
        say(stdout, line);
    }
    void onCallSent(const QString& code) { say(stdout, "Ruf gesendet: " + shown(code)); }
    void onIdle() {
        if (keys_in_) {
            finish(kPressed);
        }
    }

  private:
    void pressed(QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<> reply = *call;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            if (error.type() == QDBusError::ServiceUnknown ||
                error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                say(stderr, std::string("marrekstal: ") + kNoSimulator);
                finish(kNotReached);
            } else if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
                       error.type() == QDBusError::TimedOut ||
                       error.type() == QDBusError::Disconnected) {
                // The bus's own texts are English; the operator gets German.
                say(stderr, "marrekstal: Der Marrekstal Simulator antwortet nicht.");
                finish(kNotReached);
            } else if (error.name() == invalidKeysErrorName()) {
                say(stderr, "marrekstal: " + shown(error.message()));
                finish(kBadKeys);
            } else {
                say(stderr, "marrekstal: " + shown(error.message()));
                finish(kNotReached);
            }
            return;
        }
        if (!wait_) {
            finish(kPressed);
            return;
        }
        keys_in_ = true;
        // Keys that started nothing leave the console at rest, and no Idle will come.
        QDBusMessage state = QDBusMessage::createMethodCall(
            consoleServiceName(), consoleObjectPath(), consoleInterfaceName(), "State");
        auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(state), this);
        connect(asked, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<QVariantMap> reply = *w;
                    if (reply.isValid() && reply.value().value("at_rest").toBool()) {
                        finish(kPressed);
                    }
                });
    }

    void finish(int code) {
        if (!finished_) {
            finished_ = true;
            result_ = code;
            QCoreApplication::exit(code);
        }
    }

    QDBusConnection bus_;
    bool wait_;
    bool keys_in_ = false;
    bool finished_ = false;
    int result_ = kNotReached;
};

}  // namespace

int pressKeys(int argc, char** argv, const std::string& keys, bool wait) {
    std::string reason;
    const auto parsed = parseKeyScript(keys, reason);
    if (!parsed) {
        say(stderr, "marrekstal: " + reason);
        return kBadKeys;
    }
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        say(stderr, std::string("marrekstal: ") + kNoSimulator);
        return kNotReached;
    }
    PressClient client(bus, wait);
    client.start(QString::fromStdString(keys), static_cast<int>(parsed->size()));
    app.exec();
    return client.result();
}

}  // namespace marrekstal

#include "press_client.moc"
