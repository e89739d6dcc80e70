// `marrekstal --press`: hands a key script to the simulator running on this session bus and,
// when asked, follows its alarm until the console rests. Needs no display.
#pragma once

#include <string>

namespace marrekstal {

// Exit codes: 0 pressed (and, with `wait`, back at rest), 1 no simulator reached or it ended
// on the way, 2 keys it does not take. Messages on stderr; with `wait` each alarm and each call
// sent on stdout.
int pressKeys(int argc, char** argv, const std::string& keys, bool wait);

}  // namespace marrekstal
