// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the render tool: the console headless from its creation to rest, and what the
// sound card got from the first key that sounds to the end, with its timeline and the radio's
// keying.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_source.h"
#include "render/timeline.h"
#include "runtime/ticks.h"
#include "signal/recording_transmitter.h"

namespace marrekstal {

struct RenderRequest {
    // The operator's keys, parsed; without them the plain form: the operator types `code` and
    // releases with both Alarm keys, and only the call is written.
    std::optional<std::vector<std::string>> keys;
    std::string code;
};

struct Rendering {
    std::vector<std::int16_t> track;
    bool sounded = false;
    std::vector<std::string> errors;    // unhandled: the console did not do what was asked
    std::vector<std::string> messages;  // the operations' own message boxes
    Timeline timeline;
    std::vector<RecordingTransmitter::Change> ptt;  // each key-up and key-down of the radio
    Ticks from = 0;                                 // the WAVE file's time 0
};

Rendering render(const RenderRequest& request, const SettingsSource& settings);

}  // namespace marrekstal
