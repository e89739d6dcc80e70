// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace marrekstal {

// Sums the channels into 16-bit periods and maps moments of the console to card frames and back.
// Each mix() notes the period's base, writes what is left of the pre-roll, sums the channels piece
// by piece, advances frames_ and then tells the channels through reach() how far the clock has
// come. frameAt(), timeOf() and the waiting times rest on the bases noteBase() keeps; after
// restart() they give fallback values until the next mix().
void addOverlap(std::span<std::int32_t> sum, std::int64_t first_frame,
                std::span<const std::int16_t> samples, std::int64_t start) {
    // Without an overlap `to` is not above `from` and nothing is added. A sum of 512 frames from
    // 1000 and 300 samples starting at 1400 share frames 1400 to 1511.
    const std::int64_t from = std::max(first_frame, start);
    const std::int64_t to = std::min(first_frame + static_cast<std::int64_t>(sum.size()),
                                     start + static_cast<std::int64_t>(samples.size()));
    for (std::int64_t f = from; f < to; ++f) {
        sum[static_cast<std::size_t>(f - first_frame)] +=
            samples[static_cast<std::size_t>(f - start)];
    }
}

Mixer::Mixer(int frame_rate, int period) : frame_rate_(frame_rate), period_(period) {}

// The mixer keeps the bare pointer and does not own the channel, so a channel must be detached
// before it is destroyed.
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

void Mixer::restart(int pre_roll_frames) {
    pre_roll_ = pre_roll_frames;
    // Only the clock is forgotten: frames_ runs on, so frame numbers the channels hold keep their
    // meaning across openings.
    bases_known_ = 0;
    next_base_ = 0;
}

void Mixer::noteBase(Clock::time_point now) {
    const auto handed = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames_) / frame_rate_));
    // At 48000 frames a second, a period asked for at 1.003 s after 48000 frames gives a base of
    // 0.003 s.
    bases_[next_base_] = now - handed;
    next_base_ = (next_base_ + 1) % kBases;
    bases_known_ = std::min(bases_known_ + 1, kBases);
    const auto [earliest, latest] = std::minmax_element(
        bases_.begin(), bases_.begin() + static_cast<std::ptrdiff_t>(bases_known_));
    base_ = *earliest;
    latest_base_ = *latest;
}

Mixer::Clock::duration Mixer::lengthOf(std::int64_t frames) const {
    return std::chrono::ceil<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / frame_rate_));
}

std::int64_t Mixer::frameAt(Clock::time_point at) const {
    const std::int64_t first_free = frames_ + pre_roll_;
    if (!clockKnown()) {
        return first_free;
    }
    const double since = std::chrono::duration<double>(at - base_).count();
    // (The margin keeps the moment timeOf gives from falling a rounding short of its frame.)
    const auto frame = static_cast<std::int64_t>(std::floor(since * frame_rate_ + 1e-3)) + period_;
    // At 48000 with a period of 1024, 10 ms after the base is frame 480 + 1024 = 1504; if 2048
    // frames are already out, the answer is 2048.
    return std::max(frame, first_free);
}

Mixer::Clock::time_point Mixer::timeOf(std::int64_t frame) const {
    if (!clockKnown()) {
        return Clock::time_point::max();
    }
    // Takes off the period that frameAt() added, so frame 1504 comes back as 10 ms after the base.
    return base_ + lengthOf(frame - period_);
}

Mixer::Clock::time_point Mixer::playsUntil() const {
    if (!clockKnown()) {
        return Clock::time_point::min();
    }
    return latest_base_ + lengthOf(frames_);
}

void Mixer::reach(Clock::time_point now) {
    // A card that stays behind its clock (a server that stands still) holds the clock a few
    // periods beyond what it has handed out: what it has not taken has not sounded.
    const std::int64_t frame = std::min(frameAt(now), frames_ + kHeldPeriods * period_);
    for (MixerChannel* channel : channels_) {
        channel->reach(frame);
    }
}

std::int64_t Mixer::nextNoticeFrame() const {
    std::int64_t next = MixerChannel::kNoFrame;
    for (const MixerChannel* channel : channels_) {
        next = std::min(next, channel->nextNoticeFrame());
    }
    return next;
}

std::int64_t Mixer::endFrame() const {
    std::int64_t end = 0;
    for (const MixerChannel* channel : channels_) {
        end = std::max(end, channel->endFrame());
    }
    return end;
}

Mixer::Clock::duration Mixer::untilFrame(std::int64_t frame, Clock::time_point now) const {
    if (!clockKnown()) {
        // A card that has not asked yet: what it holds waits behind the pre-roll and a period.
        return lengthOf(std::max<std::int64_t>(0, frame - frames_ + period_));
    }
    return timeOf(frame) - now;
}

Mixer::Clock::duration Mixer::untilStartHeard(Clock::time_point now) const {
    const std::int64_t frame = frameAt(now);
    if (!clockKnown()) {
        return lengthOf(frame - frames_);
    }
    // The period stays in here, unlike in timeOf(): frame 1504 asked about at 10 ms is due at 31.3
    // ms, so 21.3 ms remain.
    return base_ + lengthOf(frame) - now;
}

void Mixer::mix(Clock::time_point now, std::int16_t* out, int frames) {
    // Must come before frames_ grows, since the base belongs to the period's first frame.
    noteBase(now);
    int at = 0;
    if (pre_roll_ > 0) {
        // A pre-roll may outlast a period: 1500 frames silence one period of 1024 and the first
        // 476 frames of the next.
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
            channel->mixInto(piece, frames_ + at, frames_);
        }
        for (int i = 0; i < n; ++i) {
            // The 32-bit sum leaves room above 16 bits until here: 30000 + 10000 becomes 32767
            // instead of wrapping.
            out[at + i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
        }
        at += n;
    }
    frames_ += frames;
    // Told once the period is handed out: a clock that waited for this period goes on now.
    reach(now);
}

}  // namespace marrekstal
