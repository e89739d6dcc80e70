// SPDX-License-Identifier: GPL-3.0-or-later
// RIFF WAVE images of 16-bit PCM: writing the canonical 44-byte form, and reading one back
// (the clips are stored that way).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/ticks.h"

namespace marrekstal {

struct WavData {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1
};

// The canonical image: "RIFF", a 16-byte "fmt " chunk, one "data" chunk.
std::vector<std::uint8_t> wavImage(std::span<const std::int16_t> samples, int rate, int channels);

// Reads a 16-bit PCM image; nullopt when it is not one.
std::optional<WavData> parseWav(std::span<const std::uint8_t> image);

// How long the image sounds, in virtual time; 0 when it is no image.
Ticks wavDuration(std::span<const std::uint8_t> image);

}  // namespace marrekstal
