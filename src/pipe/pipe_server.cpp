// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipe/pipe_server.h"

#include <vector>

#include <QJsonArray>
#include <QJsonObject>

#include "pipe/pipe_peer.h"
#include "pipe/pipe_protocol.h"
#include "service/console_view.h"
#include "service/control_names.h"
#include "service/script_limits.h"

namespace marrekstal {

namespace {

// Listens on a local pipe, splits what each connection sends into lines, and answers the calls in
// them. A press passes from read() through serve() and press() to the console's side, and its
// outcome comes back through a queued call to pressed(), which answers under the caller's id.
// Connections are known by number, so a late outcome can be matched or dropped without holding a
// socket. The calls open to other threads queue their work onto this object's thread, so the
// callers and the view need no lock.
QString errorName(const char* name) {
    return consoleServiceName() + ".Error." + name;
}

}  // namespace

PipeServer::PipeServer(ConsoleSide side, QString name)
    : side_(std::move(side)), name_(std::move(name)), server_(new QLocalServer(this)) {
    // The pipe's security descriptor names this user alone.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &PipeServer::accept);
}

bool PipeServer::listen() {
    // One simulator serves the pipe: Windows would add this one as a further instance of a pipe
    // already served, and the callers would reach either console.
    QLocalSocket served;
    // A connection that succeeds within half a second means that another instance answers on this
    // name. The probe's socket closes as the function returns.
    served.connectToServer(name_);
    if (served.waitForConnected(500)) {
        return false;
    }
    return server_->listen(name_);
}

void PipeServer::accept() {
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (left_ || !peerIsThisUser(socket->socketDescriptor(), PeerSide::kClient)) {
            // Connected before the socket is told to disconnect, since its end may come at once. A
            // refused socket never enters callers_, so nothing else would delete it.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            refuse(socket, QJsonValue(), errorName("AccessDenied"),
                   QString::fromUtf8("Nur der Benutzer des Simulators bedient sein Pult."));
            socket->disconnectFromServer();
            continue;
        }
        // Numbers are not used again, so an outcome meant for a caller that has gone cannot reach
        // a later one.
        const quint64 number = ++last_caller_;
        callers_[number].socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, number] { read(number); });
        connect(socket, &QLocalSocket::disconnected, this, [this, number, socket] {
            callers_.erase(number);
            // Deleted later, not here, because the socket is still sending the signal that runs
            // this code.
            socket->deleteLater();
        });
    }
}

void PipeServer::read(quint64 number) {
    const auto it = callers_.find(number);
    if (it == callers_.end()) {
        return;
    }
    Caller& caller = it->second;
    // A read may bring half a line or several. With {"id":1 unread and the rest arriving next, the
    // pieces join here and are served once the line end is in.
    caller.unread += caller.socket->readAll();
    for (;;) {
        const qsizetype end = caller.unread.indexOf('\n');
        if (end < 0) {
            break;
        }
        const QByteArray line = caller.unread.left(end);
        caller.unread.remove(0, end + 1);
        const std::optional<QJsonObject> call = pipeObject(line);
        if (!call) {
            // Without a readable object there is no id to send back, so the refusal carries null.
            // The connection stays, and the next line is tried.
            refuse(caller.socket, QJsonValue(), errorName("InvalidArgs"),
                   QString::fromUtf8("keine Zeile der Sprache des Pults"));
            continue;
        }
        serve(number, *call, line.size());
        // Should the caller disconnect while it is served, its entry is erased and the reference
        // above no longer holds; it must not be touched again.
        if (callers_.find(number) == callers_.end()) {
            return;
        }
    }
    // What is left here has no line end yet. 65536 bytes may still wait for one; 65537 end the
    // connection.
    if (caller.unread.size() > kLongestPipeLine) {
        // No call is that long: the caller is not one, and is let go.
        refuse(
            caller.socket, QJsonValue(), errorName("InvalidArgs"),
            QString::fromUtf8("die Zeile ist zu lang: höchstens %1 Bytes").arg(kLongestPipeLine));
        caller.socket->disconnectFromServer();
    }
}

void PipeServer::serve(quint64 number, const QJsonObject& call, qsizetype bytes) {
    QLocalSocket* socket = callers_.at(number).socket;
    // Sent back as it came. If the call has no id, this value is undefined, and QJsonObject leaves
    // the key out of the answer.
    const QJsonValue id = call.value("id");
    const QString member = call.value("call").toString();
    if (member == QLatin1String("Press")) {
        if (!call.value("keys").isString()) {
            refuse(socket, id, errorName("InvalidArgs"),
                   QString::fromUtf8("Press nimmt die Tasten als Text"));
            return;
        }
        press(number, id, call.value("keys").toString(), bytes);
    } else if (member == QLatin1String("State")) {
        // Answered from the last published view, without asking the console.
        send(socket, {{"id", id}, {"reply", jsonOf(stateOf(view_))}});
    } else if (member == QLatin1String("Activate")) {
        side_.activate();
        send(socket, {{"id", id}, {"reply", QJsonObject()}});
    } else {
        refuse(socket, id, errorName("UnknownMethod"),
               QString::fromUtf8("%1 gibt es hier nicht").arg(member));
    }
}

void PipeServer::press(quint64 number, const QJsonValue& id, const QString& keys, qsizetype bytes) {
    Caller& caller = callers_.at(number);
    // Checked before the script is parsed, so a caller over its limit costs no parsing. Reaching
    // the limit exactly is still allowed.
    if (caller.bytes + bytes > kMostBytesWaiting) {
        refuse(caller.socket, id, busyErrorName(),
               QString::fromUtf8("zu viel wartet schon von diesem Aufrufer; später noch einmal"));
        return;
    }
    QString reason;
    const auto parsed = checkedScript(keys, reason);
    if (!parsed) {
        refuse(caller.socket, id, invalidKeysErrorName(), reason);
        return;
    }
    const int count = static_cast<int>(parsed->size());
    // The new keys count together with those waiting: 30 waiting and 20 new are held against the
    // limit as 50. A script is taken whole or refused whole.
    if (caller.keys + count > kMostKeysWaiting) {
        refuse(caller.socket, id, busyErrorName(), keysWaitingText(caller.keys));
        return;
    }
    // Both sums travel with the press, so that pressed() gives back exactly what was added here.
    caller.keys += count;
    caller.bytes += bytes;
    side_.press(*parsed, [this, number, id, count, bytes](QVariantMap outcome) {
        // Back on this thread, behind the events the keys brought, in their order.
        QMetaObject::invokeMethod(
            this,
            [this, number, id, count, bytes, outcome = std::move(outcome)] {
                pressed(number, id, count, bytes, outcome);
            },
            Qt::QueuedConnection);
    });
}

void PipeServer::pressed(quint64 number, const QJsonValue& id, int keys, qsizetype bytes,
                         const QVariantMap& outcome) {
    const auto it = callers_.find(number);
    // After leave() no answer goes out either, even if the caller's entry is still there.
    if (it == callers_.end() || left_) {
        return;
    }
    // Given back before the outcome is looked at, so a press the console turned down as busy frees
    // its share as well.
    it->second.keys -= keys;
    it->second.bytes -= bytes;
    const QString busy = outcome.value("busy").toString();
    if (!busy.isEmpty()) {
        refuse(it->second.socket, id, busyErrorName(), busy);
        return;
    }
    send(it->second.socket, {{"id", id}, {"reply", jsonOf(outcome)}});
}

void PipeServer::send(QLocalSocket* socket, const QJsonObject& object) {
    socket->write(pipeLine(object));
}

void PipeServer::refuse(QLocalSocket* socket, const QJsonValue& id, const QString& name,
                        const QString& text) {
    send(socket, {{"id", id}, {"error", name}, {"message", text}});
}

// Replaces the view on this object's thread, where State reads it. A view published before a
// signal from the same thread is stored before that signal goes out.
void PipeServer::publish(QVariantMap view) {
    QMetaObject::invokeMethod(
        this, [this, view = std::move(view)] { view_ = view; }, Qt::QueuedConnection);
}

void PipeServer::signal(const QString& name, const QVariantList& args) {
    QMetaObject::invokeMethod(
        this,
        [this, name, args] {
            QJsonArray values;
            for (const QVariant& value : args) {
                values.append(jsonOf(value));
            }
            // Built once, so that every connection gets the same bytes.
            const QByteArray line = pipeLine({{"signal", name}, {"args", values}});
            for (auto& [number, caller] : callers_) {
                caller.socket->write(line);
            }
        },
        Qt::QueuedConnection);
}

void PipeServer::leave() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // No one reaches the console any more; a script still waiting hears that the
            // simulator went, as from one that was killed.
            left_ = true;
            server_->close();
            // Copied first: an abort can erase its caller from the map, which would break a loop
            // running over the map itself.
            std::vector<QLocalSocket*> sockets;
            for (const auto& [number, caller] : callers_) {
                sockets.push_back(caller.socket);
            }
            // Each one's end takes it out of the callers.
            for (QLocalSocket* socket : sockets) {
                socket->abort();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace marrekstal
