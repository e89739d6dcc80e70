// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipe/pipe_press_line.h"

#include <map>

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include "pipe/pipe_peer.h"
#include "pipe/pipe_protocol.h"
#include "service/control_names.h"

namespace marrekstal {

namespace {

// Carries key presses and state questions to a running simulator over a local socket and hands its
// answers back through callbacks. The reach functions connect, ask which user runs the other end,
// and only then give the socket to the line object. Each call goes out under a fresh number while
// its callback waits in a map; read() passes signals to the listener's events and matches the
// other lines to their callbacks by number. A press also starts a timer, and whichever comes
// first, answer or timer, takes the entry out of the map.
class PipePressLine : public PressLine {
  public:
    explicit PipePressLine(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket)) {
        QObject::connect(socket_.get(), &QLocalSocket::readyRead, [this] { read(); });
        QObject::connect(socket_.get(), &QLocalSocket::disconnected, [this] { ended(); });
    }

    ~PipePressLine() override {
        // The socket's end, as it goes, tells nothing any more.
        QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
    }

    void listen(Events events) override { events_ = std::move(events); }

    void press(const QString& keys, int limit_ms, Pressed pressed) override {
        const int id =
            ask({{"call", "Press"}, {"keys", keys}}, [pressed](const QJsonObject& answer) {
                if (answer.contains("reply")) {
                    pressed(std::nullopt, answer.value("reply").toObject().toVariantMap());
                    return;
                }
                const QString name = answer.value("error").toString();
                const QString text = answer.value("message").toString();
                pressed(Failure{name == invalidKeysErrorName() ? Failure::kInvalidKeys
                                                               : Failure::kOther,
                                text},
                        {});
            });
        pressed_ = pressed;
        // The erase decides between timer and answer: it finds the entry only while no answer has
        // taken it, so kNoAnswer never follows a reply. With the socket as its context, the timer
        // ends when the socket does.
        QTimer::singleShot(limit_ms, socket_.get(), [this, id] {
            if (waiting_.erase(id) > 0) {
                pressed_(Failure{Failure::kNoAnswer, {}}, {});
            }
        });
    }

    void askState(std::function<void(const std::optional<QVariantMap>&)> done) override {
        ask({{"call", "State"}}, [done = std::move(done)](const QJsonObject& answer) {
            if (answer.contains("reply")) {
                done(answer.value("reply").toObject().toVariantMap());
            } else {
                done(std::nullopt);
            }
        });
    }

  private:
    int ask(QJsonObject call, std::function<void(const QJsonObject&)> answer) {
        const int id = ++last_id_;
        call.insert("id", id);
        // Entered before the line is written, so that an answer finds its callback waiting.
        waiting_.emplace(id, std::move(answer));
        socket_->write(pipeLine(call));
        return id;
    }

    void read() {
        while (socket_->canReadLine()) {
            const std::optional<QJsonObject> line = pipeObject(socket_->readLine().trimmed());
            if (!line) {
                continue;
            }
            if (line->contains("signal")) {
                heard(line->value("signal").toString(), line->value("args").toArray());
                continue;
            }
            // Numbers start at 1, and a missing or null id reads as 0, so a refusal that carries
            // no number matches no callback and is dropped.
            const auto it = waiting_.find(line->value("id").toInt());
            if (it != waiting_.end()) {
                // Moved out and erased before the call: the callback may ask again and so change
                // the map, and the timer then finds nothing left to erase.
                const auto answer = std::move(it->second);
                waiting_.erase(it);
                answer(*line);
            }
        }
    }

    void heard(const QString& name, const QJsonArray& args) {
        // A signal of another name, or one without a handler, is passed over. With an empty args
        // list the text is empty, since QJsonArray::at gives an undefined value past the end.
        if (name == QLatin1String("CallSent") && events_.call_sent) {
            events_.call_sent(args.at(0).toString());
        } else if (name == QLatin1String("Idle") && events_.idle) {
            events_.idle();
        } else if (name == QLatin1String("SoundFailed") && events_.sound_failed) {
            events_.sound_failed(args.at(0).toString());
        }
    }

    void ended() {
        // Waiting calls are dropped without an answer. The gone event is the notice for all of
        // them, and timers still running find no entry.
        waiting_.clear();
        if (events_.gone) {
            events_.gone();
        }
    }

    std::unique_ptr<QLocalSocket> socket_;
    Events events_;
    Pressed pressed_;
    std::map<int, std::function<void(const QJsonObject&)>> waiting_;
    int last_id_ = 0;
};

}  // namespace

std::unique_ptr<PressLine> reachSimulatorOnPipe(int& code) {
    return reachSimulatorOnPipe(code, controlPipeName());
}

std::unique_ptr<PressLine> reachSimulatorOnPipe(int& code, const QString& name) {
    // Set before the first attempt and not changed afterwards, so the returned pointer, not the
    // code, tells whether a simulator was reached.
    code = kNotReached;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    if (!socket->waitForConnected(5000)) {
        complain(kNoSimulator);
        return nullptr;
    }
    // The client hands keys only to its own user's console.
    if (!peerIsThisUser(socket->socketDescriptor(), PeerSide::kServer)) {
        complain(
            "Der Marrekstal Simulator an dieser Leitung läuft unter einem anderen Benutzer; "
            "ihm werden keine Tasten geschickt.");
        return nullptr;
    }
    return std::make_unique<PipePressLine>(std::move(socket));
}

}  // namespace marrekstal
