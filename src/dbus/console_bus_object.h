// SPDX-License-Identifier: GPL-3.0-or-later
// The console's objects on the bus: the console (Press, State, Reset, CloseMessage, Quit, its
// properties and signals) and the application object (Activate). It lives on the bus
// connection's thread, never on the console's, which also feeds the sound: no caller, however
// many calls or bytes it sends, holds that thread. The console's side only hears keys to press
// and requests, and tells its view and its events back; no message of the bus leaves this
// thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include "dbus/caller_users.h"
#include "service/control_transport.h"

namespace marrekstal {

class ConsoleBusObject : public QDBusVirtualObject {
    Q_OBJECT

  public:
    // `own_bus`: no other user can reach the bus (see CallerUsers).
    ConsoleBusObject(QDBusConnection bus, ConsoleSide side, uint own_uid, bool own_bus);

    // Before the object moves to the bus connection's thread: watches connections and asks
    // for the name. `owned` reports, later, whether the name was had.
    void start(std::function<void(bool owned)> owned);

    // From any thread: the console's view (by property name), and its events.
    void publish(QVariantMap view);
    void tellAlarmStarted(QStringList codes, QString program);
    void tellCallSent(QString code);
    void tellIdle();
    void tellSoundFailed(QString message);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    struct Waiting {
        int keys = 0;
        qsizetype bytes = 0;
        bool empty() const { return keys == 0 && bytes == 0; }
    };
    void checked(const QDBusMessage& message, qsizetype bytes);
    void serve(const QDBusMessage& message);
    void press(const QDBusMessage& message, qsizetype bytes);
    void pressed(quint64 id, const QVariantMap& outcome);
    // The answer to a call the console carries out, given once it has: from the console's thread.
    std::function<void()> answerWhenDone(const QDBusMessage& message);
    void answer(const QDBusMessage& message, const QVariantList& values = {});
    void refuse(const QDBusMessage& message, const QString& name, const QString& text);
    void release(const QString& sender, int keys, qsizetype bytes);
    void signal(const char* member, const QVariantList& values);
    void sendPropertiesChanged(const QVariantMap& changed);

    QDBusConnection bus_;
    ConsoleSide side_;
    CallerUsers users_;
    std::map<QString, Waiting> waiting_;
    // Scripts whose keys the console still presses, by number.
    struct Press {
        QDBusMessage message;
        int keys = 0;
        qsizetype bytes = 0;
    };
    std::map<quint64, Press> presses_;
    quint64 last_press_ = 0;
    QVariantMap view_;
};

}  // namespace marrekstal
