// SPDX-License-Identifier: GPL-3.0-or-later
// `marrekstal --press`: hands a key script to the simulator running for this user and, when
// asked, follows the alarm its keys started until the console rests. The transport (the
// session bus, a named pipe) is a PressLine; what is said and the exit codes are the same on
// every one. Needs no display.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QVariantMap>

namespace marrekstal {

// Exit codes, each told in German on stderr (with `wait`, each alarm and call on stdout).
enum PressResult {
    kPressed = 0,      // pressed (and, with `wait`, the console back at rest)
    kNotReached = 1,   // no bus, no simulator, one of another user, or it ended on the way
    kBadKeys = 2,      // keys it does not take
    kKeysIgnored = 3,  // the console did not take some keys (locked, disabled, busy)
    kMessage = 4,      // a key brought up a message, which waits to be closed
    kSoundFailed = 5,  // the alarm's sound failed
};

// The client's side of one transport, connected to the running simulator of this user.
class PressLine {
  public:
    struct Events {
        std::function<void(const QString& code)> call_sent;
        std::function<void()> idle;
        std::function<void(const QString& message)> sound_failed;
        std::function<void()> gone;  // the simulator ended
    };
    struct Failure {
        enum Kind { kGone, kDisconnected, kNoAnswer, kInvalidKeys, kOther };
        Kind kind = kOther;
        QString text;  // the service's own, for kInvalidKeys and kOther
    };
    using Pressed =
        std::function<void(const std::optional<Failure>& failure, const QVariantMap& outcome)>;

    virtual ~PressLine() = default;
    // Before the keys go out, so that no event of their alarm is missed.
    virtual void listen(Events events) = 0;
    // Press with an answer within `limit_ms`.
    virtual void press(const QString& keys, int limit_ms, Pressed pressed) = 0;
    // The console's State; nothing when it does not come.
    virtual void askState(std::function<void(const std::optional<QVariantMap>& state)> done) = 0;
};

// Reaches this user's simulator, inside the client's event loop; null when it cannot, having
// said why, with the exit code in `code`.
using ReachSimulator = std::function<std::unique_ptr<PressLine>(int& code)>;

int pressKeys(int argc, char** argv, const std::string& keys, bool wait,
              const ReachSimulator& reach);

// What the client says on stderr: "marrekstal: " and the text.
void complain(const std::string& text);

// The text as a terminal may show it, whatever the service sent.
std::string shown(const QString& text);

extern const char* const kNoSimulator;

}  // namespace marrekstal
