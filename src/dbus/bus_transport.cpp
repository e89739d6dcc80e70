// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/bus_transport.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QThread>

#include "dbus/bus_names.h"
#include "dbus/console_bus_object.h"
#include "dbus/own_bus.h"
#include "dbus/view_marshalling.h"

namespace marrekstal {

namespace {

QStringList objectPaths() {
    return {applicationObjectPath(), consoleObjectPath(), consoleAliasPath()};
}

class BusTransport : public ControlTransport {
  public:
    explicit BusTransport(ConsoleBusObject* object) : object_(object) {}

    ~BusTransport() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const QString& path : objectPaths()) {
            bus.unregisterObject(path);
        }
        // Brought back to this thread and made away here: none of the bus's calls comes any
        // more, and on the bus connection's own thread Qt's bus library would wait on itself
        // for the end of what the object listens for.
        QThread* here = QThread::currentThread();
        QMetaObject::invokeMethod(
            object_, [object = object_, here] { object->moveToThread(here); },
            Qt::BlockingQueuedConnection);
        delete object_;
    }

    void publish(QVariantMap view) override { object_->publish(std::move(view)); }
    void tellAlarmStarted(QStringList codes, QString program) override {
        object_->tellAlarmStarted(std::move(codes), std::move(program));
    }
    void tellCallSent(QString code) override { object_->tellCallSent(std::move(code)); }
    void tellIdle() override { object_->tellIdle(); }
    void tellSoundFailed(QString message) override { object_->tellSoundFailed(std::move(message)); }
    void leave() override { QDBusConnection::sessionBus().unregisterService(consoleServiceName()); }

  private:
    ConsoleBusObject* object_;
};

std::unique_ptr<ControlTransport> openBusTransport(ConsoleSide side) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    registerBusTypes();
    registerConsoleViewTypes();
    auto* object = new ConsoleBusObject(bus, std::move(side), ::getuid(),
                                        busOnlyForUser(sessionBusAddress(), ::getuid()));
    // From here: the bus connection's own thread cannot add what it listens for.
    object->start([](bool) {});
    // On the bus connection's own thread, which reads every message: a message lets go of its
    // bytes there, where the bus library may then read again (from any other thread that
    // step is lost, and the connection falls silent), and a caller that sends and leaves at
    // once is asked about before it is gone.
    object->moveToThread(bus.interface()->thread());
    auto transport = std::make_unique<BusTransport>(object);
    for (const QString& path : objectPaths()) {
        if (!bus.registerVirtualObject(path, object)) {
            return nullptr;
        }
    }
    return transport;
}

}  // namespace

std::unique_ptr<ConsoleService> offerBusService(Tmain& console, Scheduler& loop,
                                                std::function<void()> raise) {
    return offerConsoleService(console, loop, std::move(raise), openBusTransport);
}

bool activateRunningInstance() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        consoleServiceName(), applicationObjectPath(), "org.freedesktop.Application", "Activate");
    call << QVariantMap();
    // Only a running instance: the bus must not start one to answer.
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace marrekstal
