// SPDX-License-Identifier: GPL-3.0-or-later
// The two computed signals, sample by sample: the five-tone call from its tone plan and the
// siren double tone from its program, each exactly by its formula in 64-bit-mantissa
// arithmetic, rounded to the nearest with halves to even.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "signal/sound_device.h"
#include "signal/tone_plan.h"

namespace marrekstal {

constexpr long double kPi = 3.14159265358979323846264338327950288419716939937510L;
constexpr int kSineAmplitude = 16000;

// The formulas themselves: 16000 x sin(((n / rate) x pi x 2) x f) for the call, and
// 16000 x sin((n x 2pi x f1) / rate) + 16000 x sin((n x 2pi x f2) / rate) for the double tone.
std::int16_t fiveToneSample(std::int64_t n, std::int32_t f, int frame_rate);
std::int16_t doubleToneSample(std::int64_t n, std::int32_t f1, std::int32_t f2, int frame_rate);

// The same samples, faster: frequencies and rate are whole numbers, so a sine at f Hz repeats
// every 22050 / gcd(f, 22050) samples at 22050 Hz (a pair of them at the least common multiple
// of their periods). One period per frequency of the tone systems and per siren program is computed
// by the formula when the program is built and stored with it, so neither a start nor a first
// call pays for it. Samples past the range that the tests compare exhaustively with the formula,
// and any other frequency or rate, fall back to the formula.
class SineTables {
  public:
    static constexpr int kRate = SoundDevice::kFrameRate;
    static constexpr std::int64_t kCheckedSamples = 20 * kRate;  // 20 s, compared in the tests

    static const SineTables& instance();

    // One period of a tone: samples[n % period] is sample n.
    struct Period {
        const std::int16_t* samples = nullptr;
        std::int64_t length = 0;
    };
    // Empty for a frequency outside the tone systems or a pair that is no siren program.
    Period fiveTone(std::int32_t f) const;
    Period doubleTone(std::int32_t f1, std::int32_t f2) const;

    // How a stored period is known.
    struct StoredPeriod {
        std::int32_t f1, f2;
        std::int64_t length;
        const std::int16_t* samples;
    };

  private:
    SineTables();
};

// The fill handler of the five-tone stream: one buffer of `samples` samples starting at
// buffers_filled x samples. Answers true while the buffer's last slot is below 20, or while
// the buffer still holds a tone of the second call: a system of short tones reaches slot 20
// in the buffer that carries its last tones, which must be heard all the same.
bool fillFiveTone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                  const std::array<std::int32_t, kToneSlots>& tonfolge, const ToneSystem& system,
                  int frame_rate);

// The fill handler of the double-tone stream; it never ends by itself.
void fillDoubleTone(std::int16_t* buffer, int samples, std::int32_t buffers_filled, std::int32_t f1,
                    std::int32_t f2, int frame_rate);

}  // namespace marrekstal
