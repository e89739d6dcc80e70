// The two computed signals, sample by sample: the five-tone call from its tone plan and the
// siren double tone from its program, each exactly by its formula in 64-bit-mantissa
// arithmetic, rounded to the nearest with halves to even.
#pragma once

#include <array>
#include <cstdint>

#include "signal/tone_plan.h"

namespace marrekstal {

constexpr long double kPi = 3.14159265358979323846264338327950288419716939937510L;
constexpr int kSineAmplitude = 16000;

// The formulas themselves: 16000 x sin(((n / rate) x pi x 2) x f) for the call, and
// 16000 x sin((n x 2pi x f1) / rate) + 16000 x sin((n x 2pi x f2) / rate) for the double tone.
std::int16_t five_tone_sample(std::int64_t n, std::int32_t f, int frame_rate);
std::int16_t double_tone_sample(std::int64_t n, std::int32_t f1, std::int32_t f2, int frame_rate);

// The same samples, faster: frequencies and rate are whole numbers, so each sine repeats every
// 22050 samples at 22050 Hz; one period per frequency of the tone sets and per siren program
// is computed once by the formula. Samples past the range that the tests compare exhaustively,
// and any other frequency or rate, fall back to the formula.
class SineTables {
public:
    static constexpr int kRate = 22050;
    static constexpr std::int64_t kCheckedSamples = 20 * kRate;  // 20 s, compared in the tests

    static const SineTables& instance();

    // One period of samples for a frequency of the tone sets or a siren program's pair;
    // null for any other.
    const std::int16_t* fiveToneTable(std::int32_t f) const;
    const std::int16_t* doubleToneTable(std::int32_t f1, std::int32_t f2) const;

private:
    SineTables();

    static constexpr int kFiveToneCount = 22;
    static constexpr int kDoubleToneCount = 9;
    std::array<std::int32_t, kFiveToneCount> five_frequencies_{};
    std::array<std::array<std::int16_t, kRate>, kFiveToneCount>* five_ = nullptr;
    std::array<std::array<std::int16_t, kRate>, kDoubleToneCount>* double_ = nullptr;
};

// The fill handler of the five-tone stream: one buffer of `samples` samples starting at
// buffers_filled x samples. Answers true while the buffer's last slot is below 20.
bool fill_five_tone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                    const std::array<std::int32_t, kToneSlots>& tonfolge, ToneSet set,
                    int frame_rate);

// The fill handler of the double-tone stream; it never ends by itself.
void fill_double_tone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                      std::int32_t f1, std::int32_t f2, int frame_rate);

}  // namespace marrekstal
