// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card's mixer: every channel (the two streams, the clips) adds its samples for one
// device period, and the sum is saturated to 16 bits; a channel sounding alone passes unchanged.
//
// The mixer also keeps the card's clock. The card hands out whole periods, but the console starts
// and stops its sounds at any moment: so every moment of the console is given a frame of the card,
// a fixed delay ahead of the frame the card is handing out then, and a sound begins, ends and
// counts as sounded at its own frame, not at the next period's start. Two sounds at the sink are
// then exactly as far apart as the console made them, whatever the period.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace marrekstal {

// One source of sound on the card. Every method is called under the output's lock: mixInto and
// reach on the audio thread or the output's own thread, lost on the output's own thread.
class MixerChannel {
  public:
    static constexpr std::int64_t kNoFrame = std::numeric_limits<std::int64_t>::max();

    virtual ~MixerChannel() = default;
    // Adds the channel's samples for device frames [first_frame, first_frame + sum.size()) to
    // `sum`, within the device period that starts at `period_frame`.
    virtual void mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                         std::int64_t period_frame) = 0;
    // The card's clock has come to `frame`: what ends there or before has sounded.
    virtual void reach(std::int64_t /*frame*/) {}
    // Past the last frame of what the channel holds to sound, or 0 for nothing.
    virtual std::int64_t endFrame() const { return 0; }
    // The frame at which the channel has next something to tell (kNoFrame for nothing).
    virtual std::int64_t nextNoticeFrame() const { return kNoFrame; }
    // Whether the channel plays, or waits for what it handed over to sound.
    virtual bool busy() const = 0;
    // The card has failed (`why` says how): what the channel holds is gone.
    virtual void lost(const std::string& why) = 0;
};

// Adds `samples`, whose first sample belongs at device frame `start`, to `sum`, whose first
// sample is device frame `first_frame`, where the two overlap: how a channel mixes its sound.
void addOverlap(std::span<std::int32_t> sum, std::int64_t first_frame,
                std::span<const std::int16_t> samples, std::int64_t start);

class Mixer {
  public:
    using Clock = std::chrono::steady_clock;
    // Summed in pieces of this many frames, so that mixing never allocates.
    static constexpr int kPiece = 512;

    // `period`: the device period in frames; the console's moments lie this far ahead of what
    // the card hands out, so that a sound can always begin at its own frame.
    // How far, in periods, the clock may run ahead of what a card that stays behind has handed
    // out before it holds: further than the server's steps, not as far as a call's end.
    static constexpr int kHeldPeriods = 3;

    Mixer(int frame_rate, int period);

    void attach(MixerChannel* channel);
    void detach(MixerChannel* channel);

    // A freshly opened card: its clock starts anew, and `frames` of silence come first.
    void restart(int pre_roll_frames);

    // One device period into `out`, asked for at `now`.
    void mix(Clock::time_point now, std::int16_t* out, int frames);

    // The card's frame for the console's moment `at`: a sound started then begins there, and a
    // sound that ends there has sounded by then. Never a frame already handed out.
    std::int64_t frameAt(Clock::time_point at) const;
    // The moment the card's clock comes to `frame` (for the next notice).
    Clock::time_point timeOf(std::int64_t frame) const;
    // Tells every channel how far the card's clock has come at `now`; a card that stays behind,
    // or stands still, holds it a few periods beyond what it has handed out.
    void reach(Clock::time_point now);
    std::int64_t nextNoticeFrame() const;
    // Past the last frame that any channel holds to sound.
    std::int64_t endFrame() const;
    // How long after `now` the card's clock comes to `frame` (zero or less once it has).
    Clock::duration untilFrame(std::int64_t frame, Clock::time_point now) const;
    // How long after `now` a sound started then can reach the speaker, at the earliest: the card
    // asks for no period before its clock has come to that period's start, and plays it no
    // sooner than it asked; a card that has not asked yet plays its pre-roll first.
    Clock::duration untilStartHeard(Clock::time_point now) const;

    // The earliest moment at which the card can have played all it was handed: however much a
    // server holds and in whatever steps it asks, what it holds when it asks is never less than
    // nothing, so the latest base of the recent periods is no later than when the card's first
    // frame sounded. Before the first period of an opening: the earliest moment there is.
    Clock::time_point playsUntil() const;

    // Frames handed out since the mixer was made.
    std::int64_t frames() const { return frames_; }
    bool busy() const;
    void lose(const std::string& why);

  private:
    // The card's clock: for each recent period, when it was asked for less the time its frames
    // take (the period's "base"). A period is asked for late when the audio thread or the server
    // waits, and the server asks in steps of its own, so the bases scatter late by a few
    // milliseconds: the earliest base of the last 64 periods is the clock's, and it stays put.
    // The latest base is the one the card asked for closest to running dry.
    static constexpr std::size_t kBases = 64;
    void noteBase(Clock::time_point now);
    // How long `frames` take, rounded up to the clock's tick.
    Clock::duration lengthOf(std::int64_t frames) const;
    bool clockKnown() const { return bases_known_ > 0; }

    const double frame_rate_;
    const int period_;
    std::vector<MixerChannel*> channels_;
    std::int64_t frames_ = 0;
    int pre_roll_ = 0;
    std::array<Clock::time_point, kBases> bases_{};
    std::size_t bases_known_ = 0;
    std::size_t next_base_ = 0;
    Clock::time_point base_{};
    Clock::time_point latest_base_{};
};

}  // namespace marrekstal
