// SPDX-License-Identifier: GPL-3.0-or-later
// How a radio line is set up in Hamlib (the model and each setting), and the steps that put
// its PTT line keyed or at rest: by the rig's command, a serial line of either polarity with
// the other line held up for an interface it powers, or a CM108's GPIO.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "signal/transmitter.h"

namespace marrekstal {

// The rig model and Hamlib's settings by their names, in the order they are set.
struct HamlibSetup {
    int model = 0;
    std::vector<std::pair<std::string, std::string>> conf;
};
HamlibSetup hamlibSetup(const RadioLine& line, int answer_timeout_ms, int retries);

// The line that keys: "RTS", "DTR" or "CM108", or empty when the rig's own command does.
std::string pttLineKind(const RadioLine& line);

// One step on the PTT line: Hamlib's PTT call (which opens, and may free, a serial PTT port of its
// own), the keying line itself set directly, or the other serial line raised.
struct LineStep {
    enum class Kind { Ptt, Line, Other };
    Kind kind;
    bool high;
    bool operator==(const LineStep&) const = default;
};
// The steps that key the line (`keyed`) or put it at rest; `port_held`: the PTT port is open.
std::vector<LineStep> lineSteps(const RadioLine& line, bool keyed, bool port_held);

}  // namespace marrekstal
