// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/caller_users.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace marrekstal {

namespace {

const char* const kDaemon = "org.freedesktop.DBus";
const char* const kDaemonPath = "/org/freedesktop/DBus";

// Unique names start with a colon, as in ":1.42", and well-known names cannot, so the first
// character tells them apart.
bool isUniqueName(const QString& name) {
    return name.startsWith(':');
}

QDBusMessage credentialsCall(const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kDaemon, kDaemonPath, kDaemon, "GetConnectionCredentials");
    call << name;
    return call;
}

}  // namespace

CallerUsers::CallerUsers(QDBusConnection bus, uint own_uid, bool own_bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), own_uid_(own_uid), own_bus_(own_bus) {}

void CallerUsers::watchConnections() {
    // The slot is given as text, so its argument types must match the declaration of
    // nameOwnerChanged, or the signal is not delivered.
    bus_.connect(kDaemon, kDaemonPath, kDaemon, "NameOwnerChanged", this,
                 SLOT(nameOwnerChanged(QString, QString, QString)));
}

// The bus reports a name that appears with an empty old owner and one that goes with an empty new
// owner. Well-known names are passed over, since entries_ is kept by connection.
void CallerUsers::nameOwnerChanged(const QString& name, const QString& old_owner,
                                   const QString& new_owner) {
    if (!isUniqueName(name)) {
        return;
    }
    if (old_owner.isEmpty() && !new_owner.isEmpty()) {
        // whenKnown may have made the entry already, if the sender's call was handled first; then
        // no second question goes out.
        if (!entries_.count(name)) {
            ask(name);
        }
    } else if (new_owner.isEmpty()) {
        left(name);
    }
}

// A sender without an entry gets one here, its callback is parked in it and one question is sent;
// later calls join the same queue. For a known sender `ready` runs before this method returns.
void CallerUsers::whenKnown(const QString& sender, Ready ready) {
    Entry& entry = entries_[sender];
    if (entry.known) {
        ready(entry.uid == own_uid_ ? Verdict::OwnUser : Verdict::OtherUser, {});
        return;
    }
    entry.waiting.push_back(std::move(ready));
    if (!entry.asking) {
        ask(sender);
    }
}

void CallerUsers::left(const QString& name) {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        return;
    }
    // Its calls still waiting are answered once the bus has said whose they were.
    if (it->second.asking) {
        it->second.gone = true;
    } else {
        entries_.erase(it);
    }
}

void CallerUsers::ask(const QString& name) {
    follow(name, bus_.asyncCall(credentialsCall(name)));
}

void CallerUsers::follow(const QString& name, const QDBusPendingCall& asked) {
    // This also creates the entry when the question comes from nameOwnerChanged, so that left()
    // can see it is still open.
    entries_[name].asking = true;
    auto* watcher = new QDBusPendingCallWatcher(asked, this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, name](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QVariantMap> reply = *w;
            if (reply.isError()) {
                // The daemon forgets a connection as it goes, and a sender that leaves at
                // once (dbus-send, busctl without a reply) is often gone before any question
                // can reach it: on a bus no other user can reach, it was the user's.
                if (own_bus_ && reply.error().name() ==
                                    QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                    answered(name, true, own_uid_, {});
                    return;
                }
                answered(name, false, 0, reply.error().message());
                return;
            }
            // A missing key must not reach toUInt(), which would turn it into 0, a real user id.
            const QVariant uid = reply.value().value("UnixUserID");
            if (!uid.isValid()) {
                answered(name, false, 0, "UnixUserID fehlt");
                return;
            }
            answered(name, true, uid.toUInt(), {});
        });
}

void CallerUsers::answered(const QString& name, bool ok, uint uid, const QString& reason) {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        return;
    }
    Entry& entry = it->second;
    entry.asking = false;
    entry.known = ok;
    entry.uid = uid;
    // The callbacks are taken out first, because the entry may be erased below and a callback may
    // call whenKnown again.
    const std::vector<Ready> waiting = std::move(entry.waiting);
    entry.waiting.clear();
    if (entry.gone || !ok) {
        // Gone: its name is never given again. Not known: the next call asks again.
        entries_.erase(it);
    }
    // Worked out from the arguments, as the entry may be erased by now. With own_uid_ 1000, a uid
    // of 1000 gives OwnUser and 1001 OtherUser; a failed question gives Unknown whatever uid
    // holds.
    const Verdict verdict =
        !ok ? Verdict::Unknown : (uid == own_uid_ ? Verdict::OwnUser : Verdict::OtherUser);
    for (const Ready& ready : waiting) {
        ready(verdict, reason);
    }
}

}  // namespace marrekstal
