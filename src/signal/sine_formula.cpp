// SPDX-License-Identifier: GPL-3.0-or-later
// The two sine formulas themselves, exactly as the device computes them; also compiled into the
// build step that stores one period of every tone ahead.
#include <cmath>

#include "signal/synthesizers.h"

namespace marrekstal {

std::int16_t fiveToneSample(std::int64_t n, std::int32_t f, int frame_rate) {
    const long double argument =
        ((static_cast<long double>(n) / static_cast<long double>(frame_rate)) * kPi * 2.0L) *
        static_cast<long double>(f);
    return static_cast<std::int16_t>(std::nearbyintl(kSineAmplitude * std::sin(argument)));
}

std::int16_t doubleToneSample(std::int64_t n, std::int32_t f1, std::int32_t f2, int frame_rate) {
    const long double two_pi = 2.0L * kPi;
    const long double rate = static_cast<long double>(frame_rate);
    const long double a =
        kSineAmplitude *
        std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f1)) / rate);
    const long double b =
        kSineAmplitude *
        std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f2)) / rate);
    return static_cast<std::int16_t>(std::nearbyintl(a + b));
}

}  // namespace marrekstal
