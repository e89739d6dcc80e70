// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "signal/clip_player.h"
#include "signal/mixdown.h"
#include "signal/wav.h"

namespace marrekstal {
namespace {

// Checks halveRate against a second, direct computation and mixDown against hand-placed sounds.
// The function here correlates a stretch of 22050 Hz samples with a cosine and a sine of one
// frequency and scales the length to full scale, so a sine of amplitude 16000 reads about 0.488.
// halvedSample adds up the taps of windowedSinc for one output, and halveRate must equal it in
// every sample. The mixDown cases place runs and clips by tick, with 20 ticks to one output
// sample.
double level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, double f) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < count; ++i) {
        re += s[from + i] * std::cos(2 * std::numbers::pi * f * i / 22050);
        im += s[from + i] * std::sin(2 * std::numbers::pi * f * i / 22050);
    }
    return std::hypot(re, im) / (count / 2.0) / 32768;
}

// The cast cuts toward zero instead of rounding, and an amplitude above 32767 would leave the
// 16-bit range.
std::vector<std::int16_t> sine(int rate, double f, int samples, double amplitude) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(samples));
    for (int n = 0; n < samples; ++n)
        s[n] = static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * f * n / rate));
    return s;
}

TEST(MixDown, HalvingTheRateKeepsWhatIsBelowTheCutOffAndRemovesWhatIsAbove) {
    const auto kept = halveRate(sine(44100, 2606, 44100, 16000));
    ASSERT_EQ(kept.size(), 22050u);
    // The measured stretch leaves out 1000 samples at the start and 1050 at the end, where the
    // filter reaches past the input.
    EXPECT_NEAR(level(kept, 1000, 20000, 2606), 16000.0 / 32768, 0.005);
    // 16 kHz would fold back to 6050 Hz: the filter must take it out.
    const auto removed = halveRate(sine(44100, 16000, 44100, 16000));
    EXPECT_LT(level(removed, 1000, 20000, 6050), 0.001);
}

// The filter's sum for output k, one tap after the other, as its description says.
constexpr int kTaps = 127;
std::vector<double> windowedSinc() {
    constexpr double kCutoff = 10500.0 / 44100.0;
    std::vector<double> taps(kTaps);
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
        const double m = i - (kTaps - 1) / 2.0;
        // At the centre tap, i = 63, m is 0 and the quotient would be 0 / 0, so its limit, 2 *
        // kCutoff, is used.
        const double sinc =
            m == 0 ? 2 * kCutoff
                   : std::sin(2 * std::numbers::pi * kCutoff * m) / (std::numbers::pi * m);
        taps[i] = sinc * (0.42 - 0.5 * std::cos(2 * std::numbers::pi * i / (kTaps - 1)) +
                          0.08 * std::cos(4 * std::numbers::pi * i / (kTaps - 1)));
        sum += taps[i];
    }
    // Dividing by the sum makes the taps add up to 1, so a constant input of 300 comes out as 300.
    for (double& t : taps) t /= sum;
    return taps;
}

std::int16_t halvedSample(const std::vector<std::int16_t>& in, std::size_t k) {
    static const std::vector<double> taps = windowedSinc();
    double acc = 0;
    for (int i = 0; i < kTaps; ++i) {
        // Output k is centred on input 2k and reaches from 2k - 63 to 2k + 63. For k = 0 that
        // begins at -63, so the index must be signed; positions outside the input count as zero.
        const auto at = static_cast<std::int64_t>(2 * k) - kTaps / 2 + i;
        if (at >= 0 && at < static_cast<std::int64_t>(in.size())) {
            acc += taps[i] * in[static_cast<std::size_t>(at)];
        }
    }
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(acc), -32768.0, 32767.0));
}

TEST(MixDown, HalvingGivesEverySampleItsOwnSumGives) {
    // The stored clips whole, and short runs whose ends meet the filter's edges.
    std::vector<std::vector<std::int16_t>> inputs;
    for (const char* name : {"weck", "stille", "eins", "funk"}) {
        const auto image = findClip(name);
        ASSERT_TRUE(image) << name;
        const auto wav = parseWav(*image);
        ASSERT_TRUE(wav) << name;
        inputs.push_back(wav->samples);
    }
    // With 127 samples no output has all its taps inside the input; with 128 only k = 32 has,
    // reading 1 to 127.
    for (const int length : {0, 1, 2, 127, 128, 133, 134, 135, 136, 141, 200, 1001}) {
        inputs.push_back(sine(44100, 3100, length, 32767));
    }
    for (const auto& in : inputs) {
        const auto out = halveRate(in);
        ASSERT_EQ(out.size(), in.size() / 2);
        for (std::size_t k = 0; k < out.size(); ++k) {
            ASSERT_EQ(out[k], halvedSample(in, k)) << "sample " << k << " of " << in.size();
        }
    }
}

TEST(MixDown, StreamsAndClipsAtTheirTimesAndANewClipCutsOffTheOldOne) {
    const Ticks ms = kTicksPerMs;
    std::vector<PlayedRun> runs{{100 * ms, 22050, std::vector<std::int16_t>(2205, 1000)}};
    const auto long_clip = wavImage(std::vector<std::int16_t>(44100, 300), 44100, 1);
    const auto short_clip = wavImage(std::vector<std::int16_t>(2205, 50), 22050, 1);
    const std::vector<VirtualClipPlayer::Started> clips{{200 * ms, long_clip},
                                                        {500 * ms, short_clip}};
    const auto track = mixDown({&runs}, clips, 0, 1000 * ms);
    ASSERT_EQ(track.size(), 22050u);
    EXPECT_EQ(track[2204], 0);
    EXPECT_EQ(track[2205], 1000);  // the stream from 100 ms for 100 ms
    EXPECT_EQ(track[4409], 1000);
    EXPECT_GT(track[4410], 0);  // the first clip from 200 ms (the filter's rise first)
    // From the clip's output 32 on, all taps lie inside it, so at 64 the rise is over and the full
    // 300 must stand.
    EXPECT_EQ(track[4410 + 64], 300);
    EXPECT_EQ(track[11024], 300);
    EXPECT_EQ(track[11025], 50);  // cut off at 500 ms by the second
    EXPECT_EQ(track[11025 + 2204], 50);
    EXPECT_EQ(track[11025 + 2205], 0);
}

TEST(MixDown, OverlappingSoundsAddUpAndSaturate) {
    std::vector<PlayedRun> a{{0, 22050, std::vector<std::int16_t>(10, 30000)}};
    std::vector<PlayedRun> b{{0, 22050, std::vector<std::int16_t>(10, 10000)}};
    // The sum of 40000 does not fit 16 bits and must stop at 32767, not wrap to a negative value.
    // The span of 200 ticks is ten samples.
    const auto track = mixDown({&a, &b}, {}, 0, 10 * 20);
    EXPECT_EQ(track, std::vector<std::int16_t>(10, 32767));
}

}  // namespace
}  // namespace marrekstal
