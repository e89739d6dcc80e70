// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keys written as words, for the render tool and the tests: "12345 F alarm"
// types the digits, chooses the siren program F and releases with both Alarm keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ticks.h"

namespace marrekstal {

class Tmain;
class VirtualScheduler;

// What each word clicks, in German, for a usage text.
extern const char* const kKeyScriptWords;

// The panel keys to click, in order, or nullopt with a German reason. Words are separated by
// white space; letters count in either case.
std::optional<std::vector<std::string>> parseKeyScript(std::string_view text, std::string& reason);

// Clicks the keys one at a time, each as the window's dispatch point would, and lets the loop
// run what fell due at that instant. Returns when the first key that sounds was clicked (the
// second Alarm key of the two-hand release, or the speak key), if one was.
std::optional<Ticks> playKeyScript(Tmain& console, VirtualScheduler& loop,
                                   const std::vector<std::string>& keys);

// Runs the loop until the console is at rest with nothing left due at that instant: a stream
// is closed a moment before its stop notice arrives, and that notice may start the wait of the
// after-call phase. False when `limit` came first.
bool runToRest(Tmain& console, VirtualScheduler& loop, Ticks limit);

}  // namespace marrekstal
