// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card's mixer: a channel alone passes unchanged, channels add up and saturate, a
// channel that ends within a period leaves silence behind, and the pre-roll comes first; the
// card's clock gives each moment its frame, so a sound begins and is told of at its own frame.
#include "card/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace marrekstal {
namespace {

using Clock = Mixer::Clock;
using namespace std::chrono_literals;

constexpr int kRate = 22050;

// A channel that plays its samples from the first frame it is asked for, then nothing; and that
// notes the frames the card's clock comes to.
class Samples : public MixerChannel {
  public:
    explicit Samples(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    void mixInto(std::span<std::int32_t> sum, std::int64_t, std::int64_t) override {
        for (std::int32_t& s : sum) {
            if (at_ < samples_.size()) {
                s += samples_[at_++];
            }
        }
    }
    void reach(std::int64_t frame) override { reached.push_back(frame); }
    bool busy() const override { return at_ < samples_.size(); }
    void lost(const std::string&) override { at_ = samples_.size(); }

    std::vector<std::int64_t> reached;

  private:
    std::vector<std::int16_t> samples_;
    std::size_t at_ = 0;
};

// A channel with one sample of 1000 at a given frame.
class Click : public MixerChannel {
  public:
    explicit Click(std::int64_t frame) : frame_(frame) {}
    void mixInto(std::span<std::int32_t> sum, std::int64_t first, std::int64_t) override {
        if (frame_ >= first && frame_ < first + static_cast<std::int64_t>(sum.size())) {
            sum[static_cast<std::size_t>(frame_ - first)] += 1000;
        }
    }
    bool busy() const override { return false; }
    void lost(const std::string&) override {}

  private:
    std::int64_t frame_;
};

Clock::duration framesLong(double frames) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(frames / kRate));
}

// A freshly opened card of 512-frame periods, its clock starting at t0, with a channel that
// notes what it is told.
struct ClockedCard {
    static constexpr int kPeriod = 512;
    Mixer mixer{kRate, kPeriod};
    Samples channel{{}};
    const Clock::time_point t0 = Clock::now();
    std::vector<std::int16_t> out = std::vector<std::int16_t>(kPeriod);

    ClockedCard() {
        mixer.attach(&channel);
        mixer.restart(0);
    }
    // The moment at which the card is due to hand out `frame`.
    Clock::time_point on_time(std::int64_t frame) const {
        return t0 + framesLong(static_cast<double>(frame));
    }
    void mixAt(Clock::time_point asked) { mixer.mix(asked, out.data(), kPeriod); }
};

std::vector<std::int16_t> ramp(int n, int from, int step) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(from + i * step);
    }
    return v;
}

std::vector<std::int16_t> padded(std::vector<std::int16_t> v, std::size_t n) {
    v.resize(n, 0);
    return v;
}

TEST(Mixer, ChannelsAddUpAndSaturate) {
    constexpr int kPeriod = 700;  // more than one piece of the mixer, and not a multiple of it
    constexpr int kPeriods = 3;
    constexpr std::size_t kAll = kPeriod * kPeriods;
    const std::vector<std::int16_t> full_scale = {32767, -32768, 32767, -32768, 0, 1, -1};
    struct Case {
        const char* name;
        std::vector<std::vector<std::int16_t>> channels;
        std::vector<std::int16_t> expected;
    };
    const std::vector<Case> cases = {
        {"alone, unchanged", {ramp(1500, -30000, 37)}, padded(ramp(1500, -30000, 37), kAll)},
        {"alone at full scale", {full_scale}, padded(full_scale, kAll)},
        {"two add up", {ramp(2100, -10000, 9), ramp(2100, 100, -4)}, ramp(2100, -9900, 5)},
        {"two saturate above",
         {{30000, 20000, -5}, {30000, 12767, 5}},
         padded({32767, 32767, 0}, kAll)},
        {"two saturate below",
         {{-30000, -20000}, {-30000, -12768}},
         padded({-32768, -32768}, kAll)},
        {"one ends within a period, silence behind it",
         {ramp(kPeriod + 123, 1, 1), ramp(5, 7, 0)},
         padded(
             [] {
                 auto v = ramp(kPeriod + 123, 1, 1);
                 for (int i = 0; i < 5; ++i) v[static_cast<std::size_t>(i)] += 7;
                 return v;
             }(),
             kAll)},
        {"none: silence", {}, std::vector<std::int16_t>(kAll, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Samples>> channels;
        Mixer mixer(kRate, kPeriod);
        for (const auto& samples : c.channels) {
            channels.push_back(std::make_unique<Samples>(samples));
            mixer.attach(channels.back().get());
        }
        std::vector<std::int16_t> out(kAll, 12345);
        for (int p = 0; p < kPeriods; ++p) {
            mixer.mix(Clock::now(), out.data() + p * kPeriod, kPeriod);
        }
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(mixer.frames(), static_cast<std::int64_t>(kAll));
        EXPECT_FALSE(mixer.busy());
    }
}

TEST(Mixer, PreRollIsSilenceBeforeTheChannelsAndCountsAsFrames) {
    Samples channel(ramp(100, 1, 1));
    Mixer mixer(kRate, 256);
    mixer.attach(&channel);
    mixer.restart(300);
    EXPECT_EQ(mixer.frameAt(Clock::now()), 300);  // a sound started now begins after it
    std::vector<std::int16_t> out(512, 99);
    mixer.mix(Clock::now(), out.data(), 256);
    mixer.mix(Clock::now(), out.data() + 256, 256);
    std::vector<std::int16_t> expected(512, 0);
    for (int i = 0; i < 100; ++i) expected[300 + i] = static_cast<std::int16_t>(i + 1);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(mixer.frames(), 512);
}

// Periods asked for on time, and now and then late: each moment's frame is one period ahead of
// the frame the card hands out at that moment on time; a late period does not move the clock;
// and the frame is never one already handed out.
TEST(Mixer, TheCardsClockGivesEachMomentItsFrameAheadOfThePeriodsAskedFor) {
    ClockedCard card;
    constexpr int kPeriod = ClockedCard::kPeriod;
    Mixer& mixer = card.mixer;
    const auto on_time = [&](std::int64_t frame) { return card.on_time(frame); };
    const std::vector<int> late_by = {0, 0, 0, 0, 300, 0, 0, 0, 511, 0, 0, 40, 0, 0};
    for (std::size_t k = 0; k < late_by.size(); ++k) {
        SCOPED_TRACE(k);
        const std::int64_t first = static_cast<std::int64_t>(k) * kPeriod;
        // While the period is late, the clock goes on.
        if (late_by[k] > 200) {
            EXPECT_EQ(mixer.frameAt(on_time(first + 200)), first + 200 + kPeriod);
        }
        card.mixAt(on_time(first + late_by[k]));
        const std::int64_t handed = first + kPeriod;
        // Once handed out, the channel hears how far the clock has come: the period's end, and
        // as much more as it was late.
        EXPECT_EQ(card.channel.reached.back(), handed + late_by[k]);
        // A quarter of a period after the period was due: a quarter ahead of what is handed.
        EXPECT_EQ(mixer.frameAt(on_time(first + kPeriod / 4)),
                  std::max<std::int64_t>(handed, first + kPeriod / 4 + kPeriod));
        EXPECT_GE(mixer.frameAt(on_time(first + late_by[k])), handed);
        // And back: the moment of a frame ahead is the one that gives that frame.
        const std::int64_t ahead = handed + 100;
        EXPECT_EQ(mixer.frameAt(mixer.timeOf(ahead)), ahead);
    }
}

// A sound placed at the frame of a moment between two periods begins there, sample for sample,
// not at the next period's start.
TEST(Mixer, ASoundBeginsAtTheFrameOfItsMomentWithinAPeriod) {
    constexpr int kPeriod = 512;
    Mixer mixer(kRate, kPeriod);
    mixer.restart(0);
    const Clock::time_point t0 = Clock::now();
    std::vector<std::int16_t> out(4 * kPeriod, 0);
    mixer.mix(t0, out.data(), kPeriod);
    // 137 frames after the period was asked for, the console starts a sound.
    const std::int64_t frame = mixer.frameAt(t0 + framesLong(137));
    EXPECT_NEAR(static_cast<double>(frame), kPeriod + 137, 1);
    Click click(frame);
    mixer.attach(&click);
    for (int k = 1; k < 4; ++k) {
        mixer.mix(t0 + framesLong(k * kPeriod), out.data() + k * kPeriod, kPeriod);
    }
    std::vector<std::int16_t> expected(4 * kPeriod, 0);
    expected[static_cast<std::size_t>(frame)] = 1000;
    EXPECT_EQ(out, expected);
}

// A sound started at any moment can first be heard when the card, asking for the period that
// holds its frame on time, plays that frame at once: the earliest moment the radio must be keyed
// by. A card that has not asked yet plays its pre-roll first.
TEST(Mixer, ASoundStartedNowIsHeardNoEarlierThanWhenTheCardCanPlayItsFrame) {
    const auto near = [](Clock::duration got, Clock::duration want) {
        const double apart_us = std::chrono::duration<double, std::micro>(got - want).count();
        EXPECT_NEAR(apart_us, 0, 1);
    };
    Mixer fresh(kRate, 256);
    fresh.restart(300);
    near(fresh.untilStartHeard(Clock::now()), framesLong(300));

    ClockedCard card;
    constexpr int kPeriod = ClockedCard::kPeriod;
    for (int k = 0; k < 4; ++k) {
        card.mixAt(card.on_time(k * kPeriod));
    }
    for (const int offset : {0, 1, 137, kPeriod - 1}) {
        SCOPED_TRACE(offset);
        const Clock::time_point now = card.on_time(3 * kPeriod + offset);
        const std::int64_t frame = card.mixer.frameAt(now);
        // The period holding the frame is asked for at its own start, and the frame sounds its
        // place later.
        const std::int64_t period_start = frame / kPeriod * kPeriod;
        const Clock::time_point played =
            card.on_time(period_start) + framesLong(static_cast<double>(frame - period_start));
        near(card.mixer.untilStartHeard(now), played - now);
    }
}

// A card that stops asking for periods (a sound server that stands still) holds the clock it
// tells the channels a few periods beyond what it handed out, however long it stands: nothing
// after that counts as sounded. Once it goes on, the clock goes on with it.
TEST(Mixer, ACardThatStandsStillHoldsItsClock) {
    ClockedCard card;
    constexpr int kPeriod = ClockedCard::kPeriod;
    for (int k = 0; k < 3; ++k) {
        card.mixAt(card.on_time(k * kPeriod));
    }
    card.mixer.reach(card.t0 + 10s);
    EXPECT_EQ(card.channel.reached.back(), 6 * kPeriod);
    card.mixAt(card.t0 + 10s);
    EXPECT_EQ(card.channel.reached.back(), 7 * kPeriod);
}

// The card has played what it was handed no earlier than its next period's moment, counted from
// the period it asked for latest against its frames (closest to running dry): a period asked for
// early (a server that takes more) does not bring that moment forward, one asked for late moves it
// on for good. Before the first period there is nothing it still plays.
TEST(Mixer, ACardHasPlayedAllItWasHandedNoEarlierThanItsLatestPaceAllows) {
    ClockedCard card;
    constexpr int kPeriod = ClockedCard::kPeriod;
    EXPECT_EQ(card.mixer.playsUntil(), Clock::time_point::min());
    const std::vector<int> late_by = {0, -400, 0, 300, -200, 700, 0};
    int latest = 0;
    std::int64_t first = 0;
    for (std::size_t k = 0; k < late_by.size(); ++k, first += kPeriod) {
        SCOPED_TRACE(k);
        card.mixAt(card.on_time(first + late_by[k]));
        latest = std::max(latest, late_by[k]);
        const Clock::duration off =
            card.mixer.playsUntil() - card.on_time(first + kPeriod + latest);
        EXPECT_LE(std::chrono::abs(off), 1us);  // the clock rounds to its tick
    }
    // Opened afresh: again nothing until its first period.
    card.mixer.restart(0);
    EXPECT_EQ(card.mixer.playsUntil(), Clock::time_point::min());
}

}  // namespace
}  // namespace marrekstal
