// The tone plan of a five-tone call: which frequency each 70 ms (ZVEI) or 100 ms (CCIR) slot
// plays, the repeat rule for equal neighbouring digits, and the siren double-tone programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

enum class ToneSet { Zvei, Ccir };

constexpr std::array<std::int32_t, 11> kZveiFrequencies = {2400, 1060, 1160, 1270, 1400, 1530,
                                                           1670, 1830, 2000, 2200, 2600};
constexpr std::array<std::int32_t, 11> kCcirFrequencies = {1981, 1124, 1197, 1275, 1358, 1446,
                                                           1540, 1640, 1747, 1860, 2110};

// "1" is CCIR; "0", and any value the settings should never hold, is ZVEI, the file's default.
ToneSet toneSetOf(std::string_view tonsystem);
const std::array<std::int32_t, 11>& frequenciesOf(ToneSet set);
// Slot duration in ms (70 or 100) and the slot length in samples at 22050 Hz (1544 or 2205).
int slotDurationMs(ToneSet set);
int slotLength(ToneSet set, int frame_rate);

// Tone indices of a five-character code: digits give 0 to 9, any other character 0; a digit
// equal to the one before it (after the rule) becomes the repeat tone 10.
std::array<std::int32_t, 5> toneIndices(std::string_view code);

// Fills the plan: the five tones in slots 0 to 4, again in 13 to 17, 500 everywhere else.
void buildTonePlan(const std::array<std::int32_t, 5>& indices, ToneSet set,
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
