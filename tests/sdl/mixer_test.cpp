// The sound card's mixer: a channel alone passes unchanged, channels add up and saturate, a
// channel that ends within a period leaves silence behind, and the pre-roll comes first.
#include "sdl/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace marrekstal {
namespace {

// A channel that plays its samples from the first period on, then nothing.
class Samples : public MixerChannel {
  public:
    explicit Samples(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    // Adds to the sum instead of assigning, so channels mixed earlier survive. The three positions
    // are ignored: the samples follow on from call to call, however the mixer splits a period.
    void mixInto(std::span<std::int32_t> sum, std::int64_t, std::int64_t, std::int64_t) override {
        for (std::int32_t& s : sum) {
            if (at_ < samples_.size()) {
                s += samples_[at_++];
            }
        }
    }
    bool busy() const override { return at_ < samples_.size(); }
    // Skipping to the end makes busy() false and later mixing adds nothing.
    void lost(const std::string&) override { at_ = samples_.size(); }

  private:
    std::vector<std::int16_t> samples_;
    std::size_t at_ = 0;
};

// Every value must fit 16 bits, as the cast would hide an overflow; the steepest ramp here ends at
// -30000 + 1499 * 37 = 25463.
std::vector<std::int16_t> ramp(int n, int from, int step) {
    std::vector<std::int16_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(from + i * step);
    }
    return v;
}

// Would also cut a longer vector, so callers pass at most n samples.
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
    // The saturating cases pair a sum past the limit with one exactly on it: 30000 + 30000 is held
    // at 32767, while 20000 + 12767 reaches 32767 unclipped.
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
                 // The short channel lifts only the first five samples, 1 to 5 becoming 8 to 12;
                 // the long one ends 123 samples into the second period.
                 for (int i = 0; i < 5; ++i) v[static_cast<std::size_t>(i)] += 7;
                 return v;
             }(),
             kAll)},
        {"none: silence", {}, std::vector<std::int16_t>(kAll, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the mixer, which is given raw pointers, so the channels outlive it.
        std::vector<std::unique_ptr<Samples>> channels;
        Mixer mixer;
        for (const auto& samples : c.channels) {
            channels.push_back(std::make_unique<Samples>(samples));
            mixer.attach(channels.back().get());
        }
        // A non-zero fill shows up any sample the mixer fails to overwrite, even where silence is
        // expected.
        std::vector<std::int16_t> out(kAll, 12345);
        for (int p = 0; p < kPeriods; ++p) {
            mixer.mix(out.data() + p * kPeriod, kPeriod);
        }
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(mixer.frames(), static_cast<std::int64_t>(kAll));
        EXPECT_FALSE(mixer.busy());
    }
}

TEST(Mixer, PreRollIsSilenceBeforeTheChannelsAndCountsAsFrames) {
    Samples channel(ramp(100, 1, 1));
    Mixer mixer;
    mixer.attach(&channel);
    // 300 frames cover the first call of 256 and 44 frames of the second, so the channel must
    // start in mid-buffer.
    mixer.preRoll(300);
    std::vector<std::int16_t> out(512, 99);
    mixer.mix(out.data(), 256);
    mixer.mix(out.data() + 256, 256);
    std::vector<std::int16_t> expected(512, 0);
    // The channel's first sample lands at index 300 and its last at 399; had it been mixed during
    // the pre-roll, samples would be used up early.
    for (int i = 0; i < 100; ++i) expected[300 + i] = static_cast<std::int16_t>(i + 1);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(mixer.frames(), 512);
}

}  // namespace
}  // namespace marrekstal
