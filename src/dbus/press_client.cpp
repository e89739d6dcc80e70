// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/press_client.h"

#include <unistd.h>

#include <cstdio>
#include <map>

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

#include "dbus/bus_names.h"
#include "runtime/utf8.h"
#include "script/key_script.h"
#include "script/paced_keys.h"

namespace marrekstal {

namespace {

// Hands a key script to the simulator over the session bus and turns what follows into German
// lines and an exit code. pressKeys checks the script, findSimulator picks the one connection to
// talk to, and PressClient sends the call from within the Qt event loop. Replies, signals and the
// loss of the service all arrive in that loop and lead to finish(), which ends it. The flags set
// by the reply decide which later signals count.
const char* const kNoSimulator = "Kein laufender Marrekstal Simulator gefunden.";

// Flushed line by line, because stdout into a pipe is buffered and a script reading it would
// otherwise get the lines late.
void say(std::FILE* stream, const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

void complain(const std::string& text) {
    say(stderr, "marrekstal: " + text);
}

// The bus's text, whatever it holds, safe for a terminal.
std::string shown(const QString& text) {
    return escapedForTerminal(text.toStdString());
}

std::string joined(const QStringList& words) {
    return shown(words.join(' '));
}

// The service names the panel's keys; the operator wrote the script's words. Both Alarm keys
// in a row are the one word "alarm".
QStringList scriptWords(const QStringList& keys) {
    // Built once by running each candidate through the parser itself, so the table follows
    // whatever key names the parser gives. Words that it refuses, or that stand for several keys,
    // are left out.
    static const std::map<QString, QString> words = [] {
        std::map<QString, QString> table;
        std::vector<std::string> candidates = {"f", "p", "w", "k",         "a",
                                               "e", "l", "s", "schluessel"};
        for (int n = 0; n <= 9; ++n) {
            candidates.push_back(std::to_string(n));
        }
        for (int n = 1; n <= 50; ++n) {
            candidates.push_back("z" + std::to_string(n));
        }
        for (const std::string& word : candidates) {
            std::string reason;
            const auto keys = parseKeyScript(word, reason);
            if (keys && keys->size() == 1) {
                // emplace keeps the first entry: where two candidates give the same key, the
                // earlier one is shown. One-letter words become capitals ("f" as "F"), longer ones
                // such as "z12" stay as they are.
                table.emplace(QString::fromStdString(keys->front()),
                              QString::fromStdString(word).toUpper().size() == 1
                                  ? QString::fromStdString(word).toUpper()
                                  : QString::fromStdString(word));
            }
        }
        table.emplace("eGo", "alarm");
        table.emplace("eGo2", "alarm");
        return table;
    }();
    QStringList shown_words;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The first of the pair is skipped and the lookup below uses "eGo2", which has its own
        // entry, so the pair yields one word and a lone half is still named.
        if (keys[i] == "eGo" && i + 1 < keys.size() && keys[i + 1] == "eGo2") {
            ++i;
        }
        const auto word = words.find(keys[i]);
        // A key without an entry is shown under the service's own name for it.
        const QString text = word != words.end() ? word->second : keys[i];
        // The keypad's digits in a row, as the script writes a code.
        const auto digits = [](const QString& w) {
            return !w.isEmpty() && w.front().isDigit() && w.back().isDigit();
        };
        // The words 1, 2, z5, 3 come out as "12", "z5", "3": the 2 joins the 1, while z5 starts
        // with a letter and so neither joins nor is joined.
        if (digits(text) && !shown_words.isEmpty() && digits(shown_words.back())) {
            shown_words.back() += text;
        } else {
            shown_words << text;
        }
    }
    return shown_words;
}

// The connection that holds the simulator's name, if it runs as this user: the client hands
// keys only to its own user's console, and then always to that one connection.
int findSimulator(QDBusConnection& bus, QString& owner) {
    QDBusConnectionInterface* daemon = bus.interface();
    const QDBusReply<QString> name = daemon->serviceOwner(consoleServiceName());
    if (!name.isValid()) {
        complain(kNoSimulator);
        return kNotReached;
    }
    // Asked of the unique name just found, not of the service name, which could change hands
    // between the two calls. The user checked here is thus the user of the connection that gets
    // the keys.
    const QDBusReply<uint> uid = daemon->serviceUid(name.value());
    if (!uid.isValid()) {
        complain(kNoSimulator);
        return kNotReached;
    }
    if (uid.value() != ::getuid()) {
        complain(
            "Der Marrekstal Simulator auf diesem Bus läuft unter einem anderen Benutzer; "
            "ihm werden keine Tasten geschickt.");
        return kNotReached;
    }
    owner = name.value();
    // Here it only means found; `owner` is filled in on this path alone.
    return kPressed;
}

// Sends one script and, with `wait`, follows what its keys started until the console rests.
class PressClient : public QObject {
    Q_OBJECT

  public:
    PressClient(QDBusConnection bus, QString owner, bool wait)
        : bus_(std::move(bus)), owner_(std::move(owner)), wait_(wait) {}

    void start(const QString& keys, int key_count) {
        // Listening before the keys go out, so that no signal of their alarm is missed.
        for (const char* name : {"CallSent", "Idle", "SoundFailed"}) {
            // The "1" is what Qt's SLOT() macro puts before a signature: "CallSent" becomes
            // "1onCallSent(QString)" and "Idle" becomes "1onIdle()". The names are matched at run
            // time, so renaming a slot or signal here is not caught by the compiler.
            const QByteArray slot =
                QByteArray("1on") + name + (name[0] == 'I' ? "()" : "(QString)");
            bus_.connect(owner_, consoleObjectPath(), consoleInterfaceName(), name, this,
                         slot.constData());
        }
        auto* watcher = new QDBusServiceWatcher(owner_, bus_,
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            complain(keys_in_ ? "Der Marrekstal Simulator wurde beendet, bevor das Pult ruhte."
                              : "Der Marrekstal Simulator wurde beendet, bevor er die Tasten "
                                "gedrückt hatte.");
            finish(kNotReached);
        });
        QDBusMessage call = QDBusMessage::createMethodCall(owner_, consoleObjectPath(),
                                                           consoleInterfaceName(), "Press");
        call << keys;
        // The answer comes after the last key, at an operator's pace, behind what still waits.
        const int limit =
            25'000 + (key_count + static_cast<int>(PacedKeys::kMostWaiting)) * PacedKeys::kPaceMs;
        // The limit runs from the sending, so it adds one pace for each key of this script and for
        // a full queue ahead of it to the 25 seconds. With the default timeout, a long script
        // would be reported as unanswered while its keys were still being pressed.
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, limit), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, &PressClient::pressed);
    }

    int result() const { return result_; }

  public slots:
    void onCallSent(const QString& code) {
        // An alarm already running when the client subscribed also sends calls; they are not
        // printed, as this stays false until the reply names an alarm of these keys.
        if (own_alarm_) {
            say(stdout, "Ruf gesendet: " + shown(code));
        }
    }
    void onSoundFailed(const QString& message) {
        if (following_) {
            soundFailed(message);
        }
    }
    void onIdle() {
        // An Idle before the reply belongs to earlier activity and must not end the wait.
        if (following_) {
            finish(outcome_);
        }
    }

  private:
    void pressed(QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        if (reply.isError()) {
            failed(reply.error());
            return;
        }
        keys_in_ = true;
        // An entry absent from the map reads as empty or false, so each check below also copes
        // with its absence.
        const QVariantMap outcome = reply.value();
        const QStringList alarm = outcome.value("alarm").toStringList();
        const QStringList ignored = outcome.value("ignored").toStringList();
        const QString message = outcome.value("message").toString();
        if (!alarm.isEmpty()) {
            std::string line = "Alarm: " + joined(alarm);
            const QString program = outcome.value("program").toString();
            if (!program.isEmpty()) {
                line += " (" + shown(program) + ")";
            }
            say(stdout, line);
        }
        if (!ignored.isEmpty()) {
            complain(outcome.value("taken").toStringList().isEmpty()
                         ? "Das Pult hat keine der Tasten genommen: " + joined(scriptWords(ignored))
                         : "Das Pult hat nicht genommen: " + joined(scriptWords(ignored)));
            // Only noted, not final: if other keys were taken the client may still follow them,
            // and a later sound failure replaces this code.
            outcome_ = kKeysIgnored;
        }
        if (outcome.value("sound_failed").toBool()) {
            soundFailed(message);
            finish(outcome_);
            return;
        }
        if (!message.isEmpty()) {
            // The console waits until it is closed; a script goes on with the code.
            complain("Der Simulator meldet: " + shown(message));
            finish(kMessage);
            return;
        }
        // With no key taken there is nothing to follow, and an Idle might never come.
        if (!wait_ || outcome.value("taken").toStringList().isEmpty()) {
            finish(outcome_);
            return;
        }
        if (!alarm.isEmpty()) {
            // Its own alarm, which the console runs alone: what follows is that alarm's, up
            // to the next rest.
            following_ = true;
            own_alarm_ = true;
            return;
        }
        // Keys that started no alarm: the console may already rest, and then no Idle comes.
        following_ = true;
        QDBusMessage state = QDBusMessage::createMethodCall(owner_, consoleObjectPath(),
                                                            consoleInterfaceName(), "State");
        auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(state), this);
        connect(asked, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<QVariantMap> reply = *w;
                    // If the console rested before the question, this answer ends the wait; if it
                    // rests later, Idle does. An error is passed over, leaving the end to Idle or
                    // to the service watcher.
                    if (reply.isValid() && reply.value().value("at_rest").toBool()) {
                        finish(outcome_);
                    }
                });
    }

    void soundFailed(const QString& message) {
        complain("Der Ton des Alarms ist ausgefallen: " +
                 shown(QString(message).replace('\r', ' ').simplified()));
        // Does not finish by itself: after a signal the client goes on until Idle, while pressed()
        // finishes at once.
        outcome_ = kSoundFailed;
    }

    void failed(const QDBusError& error) {
        // The call went to a unique name, so an unknown service means that this very connection
        // has gone, even if another simulator has started since.
        if (error.type() == QDBusError::ServiceUnknown ||
            error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
            complain("Der Marrekstal Simulator wurde beendet, bevor er die Tasten gedrückt hatte.");
            finish(kNotReached);
        } else if (error.type() == QDBusError::Disconnected) {
            // The bus's own texts are English; the operator gets German.
            complain("Der Sitzungsbus ist nicht mehr da.");
            finish(kNotReached);
        } else if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
                   error.type() == QDBusError::TimedOut) {
            complain("Der Marrekstal Simulator antwortet nicht.");
            finish(kNotReached);
        } else if (error.name() == invalidKeysErrorName()) {
            complain(shown(error.message()));
            finish(kBadKeys);
        } else {
            complain(shown(error.message()));
            finish(kNotReached);
        }
    }

    void finish(int code) {
        // The first outcome stands. A simulator that quits just after a message was reported
        // cannot turn that code into kNotReached.
        if (!finished_) {
            finished_ = true;
            result_ = code;
            QCoreApplication::exit(code);
        }
    }

    QDBusConnection bus_;
    QString owner_;
    bool wait_;
    bool keys_in_ = false;
    bool following_ = false;
    bool own_alarm_ = false;
    bool finished_ = false;
    // The code to end with if nothing worse happens on the way; result_ is the final one, and
    // stays kNotReached unless finish() runs.
    int outcome_ = kPressed;
    int result_ = kNotReached;
};

}  // namespace

int pressKeys(int argc, char** argv, const std::string& keys, bool wait) {
    std::string reason;
    // Checked before the bus is touched, so a faulty script gives kBadKeys even when no simulator
    // is running.
    const auto parsed = parseKeyScript(keys, reason);
    if (!parsed) {
        complain(reason);
        return kBadKeys;
    }
    QCoreApplication app(argc, argv);
    registerBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        complain("Kein Sitzungsbus: kein laufender Marrekstal Simulator zu erreichen.");
        return kNotReached;
    }
    QString owner;
    if (const int found = findSimulator(bus, owner); found != kPressed) {
        return found;
    }
    PressClient client(bus, owner, wait);
    // The script goes out as written; the parsed keys serve only for their count, which sets the
    // time limit.
    client.start(QString::fromStdString(keys), static_cast<int>(parsed->size()));
    app.exec();
    return client.result();
}

}  // namespace marrekstal

#include "press_client.moc"
