/*
 * Turns a five-character call code into the frequencies its slots play. The tone system picks both
 * the frequency table and the slot duration; toneIndices reduces the code to table indices, which
 * buildTonePlan looks up and lays down twice.
 */
#include "signal/tone_plan.h"

#include <cmath>

#include "runtime/utf8.h"

namespace marrekstal {

ToneSet toneSetOf(std::string_view tonsystem) {
    return tonsystem == "1" ? ToneSet::Ccir : ToneSet::Zvei;
}

const std::array<std::int32_t, 11>& frequenciesOf(ToneSet set) {
    return set == ToneSet::Ccir ? kCcirFrequencies : kZveiFrequencies;
}

int slotDurationMs(ToneSet set) {
    return set == ToneSet::Ccir ? 100 : 70;
}

int slotLength(ToneSet set, int frame_rate) {
    // FrameRate / 1000 x D, to the nearest, halves to even: 1543.5 gives 1544.
    const long double exact = static_cast<long double>(frame_rate) / 1000.0L * slotDurationMs(set);
    return static_cast<int>(std::nearbyintl(exact));
}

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

void buildTonePlan(const std::array<std::int32_t, 5>& indices, ToneSet set,
                   std::array<std::int32_t, kToneSlots>& plan) {
    plan.fill(kPauseFrequency);
    const auto& frequencies = frequenciesOf(set);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The table has eleven entries, so an index must lie in 0 to 10.
        plan[i] = frequencies[static_cast<std::size_t>(indices[i])];
        plan[kSecondCallSlot + i] = plan[i];
    }
}

}  // namespace marrekstal
