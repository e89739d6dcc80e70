/*
 * Sums the attached channels into mono 16-bit samples, one device period per mix() call, and
 * counts the frames handed out as the clock by which channels place their sound. Channels are held
 * as bare pointers, so each must be detached before it is destroyed. Nothing here locks: the
 * caller must keep mix() apart from the other calls.
 */
#include "sdl/mixer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace marrekstal {

void Mixer::attach(MixerChannel* channel) {
    channels_.push_back(channel);
}

void Mixer::detach(MixerChannel* channel) {
    std::erase(channels_, channel);
}

bool Mixer::busy() const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [](const MixerChannel* c) { return c->busy(); });
}

void Mixer::lose(const std::string& why) {
    for (MixerChannel* channel : channels_) {
        channel->lost(why);
    }
}

void Mixer::mix(std::int16_t* out, int frames) {
    // With 4096 frames handed out and 1024 held ahead, 3072 have sounded; the floor of 0 covers
    // the start.
    const std::int64_t heard = std::max<std::int64_t>(0, frames_ - held_ahead_);
    int at = 0;
    if (pre_roll_ > 0) {
        // Channels are not asked during the pre-roll, so they lose no samples to it, yet its
        // frames still count in frames_.
        at = std::min(pre_roll_, frames);
        pre_roll_ -= at;
        std::memset(out, 0, static_cast<std::size_t>(at) * sizeof(std::int16_t));
    }
    std::array<std::int32_t, kPiece> sum;
    while (at < frames) {
        const int n = std::min(kPiece, frames - at);
        const std::span<std::int32_t> piece(sum.data(), static_cast<std::size_t>(n));
        std::fill(piece.begin(), piece.end(), 0);
        for (MixerChannel* channel : channels_) {
            channel->mixInto(piece, frames_ + at, frames_, heard);
        }
        for (int i = 0; i < n; ++i) {
            // The 32-bit sum lets 30000 + 10000 saturate at 32767 instead of wrapping to a
            // negative sample.
            out[at + i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        }
        at += n;
    }
    // Advanced only after the last piece, so every piece is given the same period start.
    frames_ += frames;
}

}  // namespace marrekstal
