// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/tone_plan.h"

#include "runtime/utf8.h"

namespace marrekstal {

std::array<std::int32_t, 5> toneIndices(std::string_view code) {
    std::array<std::int32_t, 5> indices{};
    const std::vector<std::string_view> characters = utf8Characters(code);
    // A code shorter than five characters keeps zeros in the remaining places, and the rule below
    // treats them as digits: "12" gives 1, 2, 0, 10, 0.
    for (std::size_t i = 0; i < indices.size() && i < characters.size(); ++i) {
        const std::string_view c = characters[i];
        indices[i] = (c.size() == 1 && c[0] >= '0' && c[0] <= '9') ? c[0] - '0' : 0;
    }
    for (std::size_t i = 1; i < indices.size(); ++i) {
        // The comparison sees the neighbour already rewritten, so runs alternate: 11111 gives 1,
        // 10, 1, 10, 1.
        if (indices[i] == indices[i - 1]) {
            indices[i] = kRepeatTone;
        }
    }
    return indices;
}

void buildTonePlan(const std::array<std::int32_t, 5>& indices, const ToneSystem& system,
                   std::array<std::int32_t, kToneSlots>& plan) {
    plan.fill(kPauseFrequency);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        plan[i] = system.tones[static_cast<std::size_t>(indices[i])];
        plan[kSecondCallSlot + i] = plan[i];
    }
}

}  // namespace marrekstal
