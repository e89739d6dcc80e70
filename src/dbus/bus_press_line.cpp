// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/bus_press_line.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>

#include "dbus/bus_names.h"

namespace marrekstal {

namespace {

// Carries key presses to a running simulator over the session bus and hands its replies and
// signals back as callbacks. reachSimulatorOnBus looks up who owns the service name, compares user
// ids and binds the line to that owner's unique connection name. Presses and state queries are
// sent without blocking, so their callbacks run later, from the event loop.
class BusPressLine : public QObject, public PressLine {
    Q_OBJECT

  public:
    BusPressLine(QDBusConnection bus, QString owner)
        : bus_(std::move(bus)), owner_(std::move(owner)) {}

    void listen(Events events) override {
        events_ = std::move(events);
        for (const char* name : {"CallSent", "Idle", "SoundFailed"}) {
            // Qt's string form of a slot starts with the "1" that SLOT() would add: CallSent gives
            // "1onCallSent(QString)", Idle gives "1onIdle()". The first letter alone picks the
            // signature, so a new signal must fit that test.
            const QByteArray slot =
                QByteArray("1on") + name + (name[0] == 'I' ? "()" : "(QString)");
            bus_.connect(owner_, consoleObjectPath(), consoleInterfaceName(), name, this,
                         slot.constData());
        }
        // Watches the unique name, which the bus does not hand out again: gone is told when this
        // very connection ends, even if another process then takes the service name.
        auto* watcher = new QDBusServiceWatcher(owner_, bus_,
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { events_.gone(); });
    }

    void press(const QString& keys, int limit_ms, Pressed pressed) override {
        QDBusMessage call = QDBusMessage::createMethodCall(owner_, consoleObjectPath(),
                                                           consoleInterfaceName(), "Press");
        call << keys;
        // Qt turns an expired limit_ms into an error reply, so `pressed` hears of it too. The
        // watcher is a child of this line; destroying the line first means the callback never
        // runs.
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, limit_ms), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [pressed = std::move(pressed)](QDBusPendingCallWatcher* w) {
                    // Deferred, because the watcher is still emitting and its reply is read below.
                    w->deleteLater();
                    // A reply of another type than a string-to-variant map counts as an error as
                    // well.
                    const QDBusPendingReply<QVariantMap> reply = *w;
                    if (reply.isError()) {
                        pressed(failureOf(reply.error()), {});
                    } else {
                        pressed(std::nullopt, reply.value());
                    }
                });
    }

    void askState(std::function<void(const std::optional<QVariantMap>&)> done) override {
        QDBusMessage state = QDBusMessage::createMethodCall(owner_, consoleObjectPath(),
                                                            consoleInterfaceName(), "State");
        auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(state), this);
        connect(asked, &QDBusPendingCallWatcher::finished, this,
                [done = std::move(done)](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<QVariantMap> reply = *w;
                    // Every failure becomes nullopt here; its cause is not passed on.
                    done(reply.isValid() ? std::optional(reply.value()) : std::nullopt);
                });
    }

  public slots:
    void onCallSent(const QString& code) { events_.call_sent(code); }
    void onSoundFailed(const QString& message) { events_.sound_failed(message); }
    void onIdle() { events_.idle(); }

  private:
    static Failure failureOf(const QDBusError& error) {
        // NameHasNoOwner is compared by name because QDBusError has no type of its own for it.
        if (error.type() == QDBusError::ServiceUnknown ||
            error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            return {Failure::kGone, {}};
        }
        if (error.type() == QDBusError::Disconnected) {
            // The bus's own texts are English; the operator gets German.
            return {Failure::kDisconnected,
                    QString::fromUtf8("Der Sitzungsbus ist nicht mehr da.")};
        }
        // No answer does not prove that the keys went unhandled, only that no reply came.
        if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
            error.type() == QDBusError::TimedOut) {
            return {Failure::kNoAnswer, {}};
        }
        if (error.name() == invalidKeysErrorName()) {
            return {Failure::kInvalidKeys, error.message()};
        }
        return {Failure::kOther, error.message()};
    }

    QDBusConnection bus_;
    QString owner_;
    Events events_;
};

}  // namespace

// The connection that holds the simulator's name, if it runs as this user: the client hands
// keys only to its own user's console, and then always to that one connection.
std::unique_ptr<PressLine> reachSimulatorOnBus(int& code) {
    // Set first, so that each early return below leaves it with the caller.
    code = kNotReached;
    registerBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        complain("Kein Sitzungsbus: kein laufender Marrekstal Simulator zu erreichen.");
        return nullptr;
    }
    QDBusConnectionInterface* daemon = bus.interface();
    const QDBusReply<QString> name = daemon->serviceOwner(consoleServiceName());
    if (!name.isValid()) {
        complain(kNoSimulator);
        return nullptr;
    }
    // Asked of the unique name just found, not of the service name, so that the user check and the
    // line concern the same connection even if the name changes hands in between.
    const QDBusReply<uint> uid = daemon->serviceUid(name.value());
    // The owner can leave between the two queries; that counts as no simulator.
    if (!uid.isValid()) {
        complain(kNoSimulator);
        return nullptr;
    }
    if (uid.value() != ::getuid()) {
        complain(
            "Der Marrekstal Simulator auf diesem Bus läuft unter einem anderen Benutzer; "
            "ihm werden keine Tasten geschickt.");
        return nullptr;
    }
    return std::make_unique<BusPressLine>(bus, name.value());
}

}  // namespace marrekstal

#include "bus_press_line.moc"
