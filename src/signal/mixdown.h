// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound card got, as one track at 22050 Hz: the streams' played runs and the clips
// that started, each at its time; the 44100 Hz clips are brought down by a low-pass filter.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"

namespace marrekstal {

// 44100 Hz to 22050 Hz: a 127-tap windowed-sinc low-pass (Blackman window, cut-off 10.5 kHz,
// unity gain at 0 Hz), every second output kept, rounded to the nearest, saturated to 16 bits.
std::vector<std::int16_t> halveRate(const std::vector<std::int16_t>& samples);

// A clip's samples as the sound card plays them, at 22050 Hz: a mono 22050 Hz image as it is, a
// mono 44100 Hz one through halve_rate; nullopt for any other image.
std::optional<std::vector<std::int16_t>> clipAtTrackRate(std::span<const std::uint8_t> image);

// A track from `from` to `until` (virtual time) at 22050 Hz: every run, and every clip from its
// start until its end or the next clip's start (a new clip cuts off the one still sounding).
// Overlapping sounds add up and saturate, as a sound server mixes them.
std::vector<std::int16_t> mixDown(const std::vector<const std::vector<PlayedRun>*>& streams,
                                  const std::vector<VirtualClipPlayer::Started>& clips, Ticks from,
                                  Ticks until);

}  // namespace marrekstal
