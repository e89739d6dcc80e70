// SPDX-License-Identifier: GPL-3.0-or-later
// Virtual time of the console: ticks of 1/441000 s, so that milliseconds and sample times at
// 22050 Hz and 44100 Hz are all whole numbers.
#pragma once

#include <cstdint>

namespace marrekstal {

using Ticks = std::int64_t;

constexpr Ticks kTicksPerSecond = 441000;
constexpr Ticks kTicksPerMs = 441;

constexpr Ticks msToTicks(std::int64_t ms) {
    return ms * kTicksPerMs;
}
constexpr Ticks samplesToTicks(std::int64_t samples, int rate) {
    return samples * (kTicksPerSecond / rate);
}

}  // namespace marrekstal
