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

namespace marrekstal {

class ConsoleBusObject : public QDBusVirtualObject {
    Q_OBJECT

  public:
    // What the console's side does for the bus. Each is called on the bus thread and hands its
    // work to the console's thread; `answer` is called back from there, once.
    struct ConsoleSide {
        std::function<void(std::vector<std::string> keys,
                           std::function<void(QVariantMap outcome)> answer)>
            press;
        std::function<void()> reset;
        std::function<void()> close_message;
        std::function<void()> quit;
        std::function<void()> activate;
    };

    // The script limits: characters and keys of one call, keys and bytes that one caller may
    // have waiting (the bytes stay far below what the bus library holds for the whole
    // connection, so that a caller is refused long before reading stops for everyone).
    static constexpr int kLongestScript = 4096;
    static constexpr int kMostKeys = 100;
    static constexpr int kMostKeysWaiting = 200;
    static constexpr qsizetype kMostBytesWaiting = 256 * 1024;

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
