// SPDX-License-Identifier: GPL-3.0-or-later
// `marrekstal --press`: hands a key script to the simulator running on this session bus and,
// when asked, follows the alarm its keys started until the console rests. Needs no display.
#pragma once

#include <string>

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

int pressKeys(int argc, char** argv, const std::string& keys, bool wait);

}  // namespace marrekstal
