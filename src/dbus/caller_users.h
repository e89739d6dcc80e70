// SPDX-License-Identifier: GPL-3.0-or-later
// Whose calls reach the console: the user behind each connection, asked of the bus daemon once
// per connection and without waiting (GetConnectionCredentials), kept by unique name and
// forgotten when the name goes. On the bus connection's thread, with the console's objects.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QString>

namespace marrekstal {

class CallerUsers : public QObject {
    Q_OBJECT

  public:
    enum class Verdict { OwnUser, OtherUser, Unknown };
    // Unknown comes with the bus's reason; the other two without.
    using Ready = std::function<void(Verdict, const QString& reason)>;

    // `own_uid`: the user this program runs as; `own_bus`: no other user can reach the bus
    // (busOnlyForUser), so that a sender gone before the bus said whose it was is still the
    // user's.
    CallerUsers(QDBusConnection bus, uint own_uid, bool own_bus, QObject* parent = nullptr);

    // Asks for every connection as it joins the bus, so that one which sends a call and leaves
    // at once (a call that wants no answer) is known before it is gone.
    void watchConnections();
    // Runs `ready` once the sender's user is known: at once when it is, else when the bus has
    // answered.
    void whenKnown(const QString& sender, Ready ready);
    // How many connections are known or being asked about, for the tests.
    std::size_t tracked() const { return entries_.size(); }

  private slots:
    void nameOwnerChanged(const QString& name, const QString& old_owner, const QString& new_owner);

  private:
    struct Entry {
        bool known = false;
        bool asking = false;
        bool gone = false;
        uint uid = 0;
        std::vector<Ready> waiting;
    };
    void left(const QString& name);
    void ask(const QString& name);
    void follow(const QString& name, const QDBusPendingCall& asked);
    void answered(const QString& name, bool ok, uint uid, const QString& reason);

    QDBusConnection bus_;
    uint own_uid_;
    bool own_bus_;
    std::map<QString, Entry> entries_;
};

}  // namespace marrekstal
