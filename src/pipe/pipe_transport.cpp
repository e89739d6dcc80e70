// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipe/pipe_transport.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>

#include "pipe/pipe_peer.h"
#include "pipe/pipe_protocol.h"
#include "pipe/pipe_server.h"

namespace marrekstal {

namespace {

// Runs the pipe server on a thread of its own and passes the console's views and events to it.
// Opening builds the server, moves it to that thread and waits there for the result of listening;
// closing deletes it on the same thread before the thread is stopped. The free functions put this
// transport under the console service, or act as a short client that asks a running instance to
// come forward.
class PipeTransport : public ControlTransport {
  public:
    PipeTransport() { thread_.start(); }

    ~PipeTransport() override {
        if (server_ != nullptr) {
            // Made away on its own thread, where its sockets live.
            QMetaObject::invokeMethod(
                server_, [server = server_] { delete server; }, Qt::BlockingQueuedConnection);
        }
        // Only after the server is gone: the blocking call above needs the thread's event loop
        // still running.
        thread_.quit();
        thread_.wait();
    }

    bool open(ConsoleSide side, const QString& name) {
        server_ = new PipeServer(std::move(side), name);
        server_->moveToThread(&thread_);
        bool listening = false;
        // Listening must happen on the server's thread, where its sockets are to live. The call
        // blocks, so the reference to the local result holds until it is written.
        QMetaObject::invokeMethod(
            server_, [this, &listening] { listening = server_->listen(); },
            Qt::BlockingQueuedConnection);
        return listening;
    }

    void publish(QVariantMap view) override { server_->publish(std::move(view)); }
    void tellAlarmStarted(QStringList codes, QString program) override {
        server_->signal("AlarmStarted", {codes, program});
    }
    void tellCallSent(QString code) override { server_->signal("CallSent", {code}); }
    void tellIdle() override { server_->signal("Idle", {}); }
    void tellSoundFailed(QString message) override { server_->signal("SoundFailed", {message}); }
    void leave() override { server_->leave(); }

  private:
    QThread thread_;
    PipeServer* server_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlTransport> openPipeTransport(ConsoleSide side, const QString& name) {
    auto transport = std::make_unique<PipeTransport>();
    if (!transport->open(std::move(side), name)) {
        // The transport goes out of scope here, and its destructor removes the server and ends the
        // thread.
        return nullptr;
    }
    return transport;
}

std::unique_ptr<ConsoleService> offerPipeService(Tmain& console, Scheduler& loop,
                                                 std::function<void()> raise) {
    return offerConsoleService(console, loop, std::move(raise),
                               [](ConsoleSide side) { return openPipeTransport(std::move(side)); });
}

bool activateInstanceOnPipe() {
    QLocalSocket socket;
    socket.connectToServer(controlPipeName());
    // The user is asked only once connected, and before anything is written.
    if (!socket.waitForConnected(2000) ||
        !peerIsThisUser(socket.socketDescriptor(), PeerSide::kServer)) {
        return false;
    }
    socket.write(pipeLine({{"id", 1}, {"call", "Activate"}}));
    if (!socket.waitForBytesWritten(2000)) {
        return false;
    }
    // An answer may come in pieces, so this waits until a whole line is there. The 5 seconds apply
    // to each wait, not to their sum.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) {
            return false;
        }
    }
    const std::optional<QJsonObject> answer = pipeObject(socket.readLine().trimmed());
    // A refusal carries an error in place of a reply and so counts as false.
    return answer && answer->contains("reply");
}

}  // namespace marrekstal
