// SPDX-License-Identifier: GPL-3.0-or-later
// The tone plan of a five-tone call: which frequency each slot of its tone system plays, the
// repeat rule for equal neighbouring digits, and the siren double-tone programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "signal/tone_systems.h"

namespace marrekstal {

constexpr int kToneSlots = 101;
constexpr int kPauseFrequency = 500;  // what the silent and unused slots hold
constexpr int kRepeatTone = 10;
// The call: five tones from slot 0, a pause of eight slots, the five tones again.
constexpr int kSecondCallSlot = 13;

// Whether a slot of the plan sounds; every other slot is silence.
constexpr bool slotSounds(std::int64_t slot) {
    return (slot >= 0 && slot < 5) || (slot >= kSecondCallSlot && slot < kSecondCallSlot + 5);
}

// Tone indices of a five-character code: digits give 0 to 9, any other character 0; a digit
// equal to the one before it (after the rule) becomes the repeat tone 10.
std::array<std::int32_t, 5> toneIndices(std::string_view code);

// Fills the plan: the five tones in slots 0 to 4, again in 13 to 17, 500 everywhere else.
void buildTonePlan(const std::array<std::int32_t, 5>& indices, const ToneSystem& system,
                   std::array<std::int32_t, kToneSlots>& plan);

// The eight siren programs; entry 0 means none and is 0 Hz.
struct DoubleToneProgram {
    std::int32_t f1;
    std::int32_t f2;
};
constexpr std::array<DoubleToneProgram, 9> kDoubleTonePrograms = {{{0, 0},
                                                                   {675, 1240},
                                                                   {675, 1860},
                                                                   {675, 825},
                                                                   {675, 825},
                                                                   {675, 1010},
                                                                   {675, 825},
                                                                   {1240, 1860},
                                                                   {825, 1860}}};

}  // namespace marrekstal
