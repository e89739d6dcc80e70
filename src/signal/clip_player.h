// SPDX-License-Identifier: GPL-3.0-or-later
// The four stored sound clips and the player port: a clip is a complete WAVE image in the
// program, found by name without regard to case; starting one cuts off the one sounding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace marrekstal {

// The image of a stored clip ("eins", "funk", "stille", "weck"), any letter case.
std::optional<std::span<const std::uint8_t>> findClip(std::string_view name);

class ClipPlayer {
  public:
    virtual ~ClipPlayer() = default;
    // Starts the clip and returns at once; the clip still sounding stops. The image stays
    // valid for the whole run. False when it cannot be played. Console thread.
    virtual bool play(std::span<const std::uint8_t> wave_image) = 0;
};

}  // namespace marrekstal
