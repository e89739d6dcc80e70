// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/tone_systems.h"

#include <cmath>
#include <string>

#include "runtime/letter_case.h"

namespace marrekstal {

const ToneSystem* findToneSystem(std::string_view name) {
    for (const ToneSystem& system : kToneSystems) {
        if (windows1252EqualIgnoringCase(system.name, name)) {
            return &system;
        }
    }
    return nullptr;
}

std::string_view toneSystemNames() {
    static const std::string names = [] {
        std::string text;
        for (std::size_t i = 0; i < kToneSystems.size(); ++i) {
            text += i == 0 ? "" : i + 1 == kToneSystems.size() ? " oder " : ", ";
            text += kToneSystems[i].name;
        }
        return text;
    }();
    return names;
}

int slotLength(const ToneSystem& system, int frame_rate) {
    // FrameRate / 1000 x D, to the nearest, halves to even: 1543.5 gives 1544.
    const long double exact = static_cast<long double>(frame_rate) / 1000.0L * system.tone_ms;
    return static_cast<int>(std::nearbyintl(exact));
}

}  // namespace marrekstal
