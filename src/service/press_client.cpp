// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/press_client.h"

#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QStringList>

#include "runtime/utf8.h"
#include "script/key_script.h"
#include "script/paced_keys.h"

namespace marrekstal {

// Parses the key script, reaches the simulator, sends the keys and runs a Qt event loop until an
// exit code is settled. PressClient registers for events first, then presses; the answer decides
// whether to finish at once or, with `wait`, to follow the console until it rests. Flags set by
// that answer decide which events count, and the first call of finish fixes the result. Results go
// to stdout, complaints to stderr.
const char* const kNoSimulator = "Kein laufender Marrekstal Simulator gefunden.";

namespace {

// The line is built whole and flushed at once, so a reader on a pipe sees each call as it happens,
// not when the program ends.
void say(std::FILE* stream, const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

void complain(const std::string& text) {
    say(stderr, "marrekstal: " + text);
}

std::string shown(const QString& text) {
    return escapedForTerminal(text.toStdString());
}

namespace {

std::string joined(const QStringList& words) {
    return shown(words.join(' '));
}

// The service names the panel's keys; the operator wrote the script's words. Both Alarm keys
// in a row are the one word "alarm".
QStringList scriptWords(const QStringList& keys) {
    // Built once, by running each candidate word through the script parser itself, so the names
    // follow whatever the parser yields. Words that do not parse, or give more than one key, are
    // left out; emplace keeps the first word found for a key.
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
                // One-letter words are shown in capitals, so "f" becomes "F", while "z12" and
                // "schluessel" stay as written.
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
        // Skipping the second key of the pair gives one "alarm" for both; either key alone also
        // reads "alarm" through the table.
        if (keys[i] == "eGo" && i + 1 < keys.size() && keys[i + 1] == "eGo2") {
            ++i;
        }
        const auto word = words.find(keys[i]);
        const QString text = word != words.end() ? word->second : keys[i];
        // The keypad's digits in a row, as the script writes a code.
        const auto digits = [](const QString& w) {
            return !w.isEmpty() && w.front().isDigit() && w.back().isDigit();
        };
        // Keys for 1, 2, z5 and 3 come out as "12", "z5", "3": "z5" starts with a letter, so it
        // neither joins a number nor lets the next digit join it.
        if (digits(text) && !shown_words.isEmpty() && digits(shown_words.back())) {
            shown_words.back() += text;
        } else {
            shown_words << text;
        }
    }
    return shown_words;
}

// Sends one script and, with `wait`, follows what its keys started until the console rests.
class PressClient {
  public:
    PressClient(PressLine& line, bool wait) : line_(line), wait_(wait) {}

    void start(const QString& keys, int key_count) {
        // Listening before the keys go out, so that no event of their alarm is missed.
        PressLine::Events events;
        // Calls are printed only once the answer has shown that these keys started an alarm;
        // before that, a call may belong to an alarm already running.
        events.call_sent = [this](const QString& code) {
            if (own_alarm_) {
                say(stdout, "Ruf gesendet: " + shown(code));
            }
        };
        // Until following starts, a sound failure is left to the answer's sound_failed entry, so
        // it is not reported from here as well.
        events.sound_failed = [this](const QString& message) {
            if (following_) {
                soundFailed(message);
            }
        };
        // A rest told before following starts says nothing about these keys and must not end the
        // client.
        events.idle = [this] {
            if (following_) {
                finish(outcome_);
            }
        };
        // Not tied to following_: the simulator can end at any stage, and keys_in_ only picks the
        // wording.
        events.gone = [this] {
            complain(keys_in_ ? "Der Marrekstal Simulator wurde beendet, bevor das Pult ruhte."
                              : "Der Marrekstal Simulator wurde beendet, bevor er die Tasten "
                                "gedrückt hatte.");
            finish(kNotReached);
        };
        line_.listen(std::move(events));
        // The answer comes after the last key, at an operator's pace, behind what still waits.
        const int limit =
            25'000 + (key_count + static_cast<int>(PacedKeys::kMostWaiting)) * PacedKeys::kPaceMs;
        line_.press(
            keys, limit,
            [this](const std::optional<PressLine::Failure>& failure, const QVariantMap& outcome) {
                if (failure) {
                    failed(*failure);
                } else {
                    pressed(outcome);
                }
            });
    }

    int result() const { return result_; }

  private:
    void pressed(const QVariantMap& outcome) {
        keys_in_ = true;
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
            // Ignored keys do not end the client here. The code is kept in outcome_, so with
            // `wait` the keys that were taken are still followed, and a later sound failure
            // replaces it.
            complain(outcome.value("taken").toStringList().isEmpty()
                         ? "Das Pult hat keine der Tasten genommen: " + joined(scriptWords(ignored))
                         : "Das Pult hat nicht genommen: " + joined(scriptWords(ignored)));
            outcome_ = kKeysIgnored;
        }
        // Tested before the message, because a failed sound uses the same message entry and would
        // otherwise end as kMessage.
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
        // When no key was taken nothing was started, so waiting for a rest could last forever.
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
        // following_ is already set, so a rest that comes before this reply ends the client too,
        // and whichever arrives second changes nothing. If the state does not come or shows no
        // rest, the client goes on waiting for Idle.
        line_.askState([this](const std::optional<QVariantMap>& state) {
            if (state && state->value("at_rest").toBool()) {
                finish(outcome_);
            }
        });
    }

    // Folds a message of several lines into one and only records the code. When it is called from
    // the event, the client still runs on until Idle.
    void soundFailed(const QString& message) {
        complain("Der Ton des Alarms ist ausgefallen: " +
                 shown(QString(message).replace('\r', ' ').simplified()));
        outcome_ = kSoundFailed;
    }

    void failed(const PressLine::Failure& failure) {
        switch (failure.kind) {
            case PressLine::Failure::kGone:
                complain(
                    "Der Marrekstal Simulator wurde beendet, bevor er die Tasten gedrückt hatte.");
                finish(kNotReached);
                break;
            case PressLine::Failure::kDisconnected:
                complain(failure.text.toStdString());
                finish(kNotReached);
                break;
            case PressLine::Failure::kNoAnswer:
                complain("Der Marrekstal Simulator antwortet nicht.");
                finish(kNotReached);
                break;
            case PressLine::Failure::kInvalidKeys:
                complain(shown(failure.text));
                finish(kBadKeys);
                break;
            case PressLine::Failure::kOther:
                complain(shown(failure.text));
                finish(kNotReached);
                break;
        }
    }

    void finish(int code) {
        // Later ends are ignored, so a simulator that quits just after the rest does not turn
        // success into kNotReached.
        if (!finished_) {
            finished_ = true;
            result_ = code;
            // Queued: an end told before the loop runs still ends it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                Qt::QueuedConnection);
        }
    }

    PressLine& line_;
    bool wait_;
    bool keys_in_ = false;
    bool following_ = false;
    bool own_alarm_ = false;
    bool finished_ = false;
    int outcome_ = kPressed;
    // Holds if the loop ends without finish having been called, so that case does not pass for
    // success.
    int result_ = kNotReached;
};

}  // namespace

int pressKeys(int argc, char** argv, const std::string& keys, bool wait,
              const ReachSimulator& reach) {
    std::string reason;
    // Checked before anything is reached: a bad script gives kBadKeys even with no simulator
    // running.
    const auto parsed = parseKeyScript(keys, reason);
    if (!parsed) {
        complain(reason);
        return kBadKeys;
    }
    // Must exist before reach is called, since the transport works inside this application's event
    // loop.
    QCoreApplication app(argc, argv);
    int code = kNotReached;
    const std::unique_ptr<PressLine> line = reach(code);
    if (!line) {
        return code;
    }
    PressClient client(*line, wait);
    client.start(QString::fromStdString(keys), static_cast<int>(parsed->size()));
    app.exec();
    return client.result();
}

}  // namespace marrekstal
