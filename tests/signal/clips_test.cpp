// SPDX-License-Identifier: GPL-3.0-or-later
// The four stored clips: canonical WAVE images in their formats and lengths, found by name in
// any letter case, and sounding as the console's operator expects them (measured, not heard).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "signal/clip_player.h"
#include "signal/wav.h"

namespace marrekstal {
namespace {

std::vector<std::int16_t> clipSamples(const char* name) {
    const auto image = findClip(name);
    if (!image) {
        ADD_FAILURE() << "no clip " << name;
        return {};
    }
    const auto wav = parseWav(*image);
    if (!wav) {
        ADD_FAILURE() << name << " is not 16-bit PCM";
        return {};
    }
    return wav->samples;
}

double rms(std::span<const std::int16_t> s) {
    double sum = 0;
    for (const std::int16_t v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The samples from `from` to `to` seconds.
std::span<const std::int16_t> between(const std::vector<std::int16_t>& s, int rate, double from,
                                      double to) {
    const auto a = std::min(s.size(), static_cast<std::size_t>(std::lround(from * rate)));
    const auto b = std::min(s.size(), static_cast<std::size_t>(std::lround(to * rate)));
    return std::span<const std::int16_t>(s).subspan(a, b - a);
}

int peak(std::span<const std::int16_t> s) {
    int p = 0;
    for (const std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct ClipFormat {
    const char* name;
    std::uint32_t rate;
    std::uint32_t samples;
};

TEST(Clips, AreCanonicalWaveImagesInTheirFormats) {
    const ClipFormat formats[] = {{"eins", 22050, 168495},
                                  {"funk", 44100, 220500},
                                  {"stille", 44100, 132300},
                                  {"weck", 44100, 220500}};
    for (const ClipFormat& f : formats) {
        SCOPED_TRACE(f.name);
        const auto image = findClip(f.name);
        ASSERT_TRUE(image.has_value());
        const std::span<const std::uint8_t> b = *image;
        // RIFF, a 16-byte PCM format chunk and one data chunk: 44 bytes of headers, no more.
        ASSERT_EQ(b.size(), 44u + 2u * f.samples);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(u32(b, 16), 16u);
        EXPECT_EQ(u16(b, 20), 1);  // PCM
        EXPECT_EQ(u16(b, 22), 1);  // mono
        EXPECT_EQ(u32(b, 24), f.rate);
        EXPECT_EQ(u32(b, 28), 2 * f.rate);
        EXPECT_EQ(u16(b, 32), 2);
        EXPECT_EQ(u16(b, 34), 16);
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        EXPECT_EQ(u32(b, 40), 2 * f.samples);
        const auto wav = parseWav(b);
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->samples.size(), f.samples);
    }
}

TEST(Clips, AreFoundByNameInAnyLetterCase) {
    const char* const spellings[][2] = {
        {"eins", "EINS"}, {"funk", "Funk"}, {"stille", "sTiLLe"}, {"weck", "WeCk"}};
    for (const auto& [name, other] : spellings) {
        SCOPED_TRACE(other);
        const auto a = findClip(name);
        const auto b = findClip(other);
        ASSERT_TRUE(a.has_value());
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(a->data(), b->data());
        EXPECT_EQ(a->size(), b->size());
    }
    EXPECT_FALSE(findClip("wec").has_value());
    EXPECT_FALSE(findClip("weck.wav").has_value());
    EXPECT_FALSE(findClip("").has_value());
}

// The fundamental of a voiced stretch by its autocorrelation between 70 and 400 Hz: the
// shortest lag that comes close to the best one, so that a period is not taken for two.
// Zero when the stretch is not periodic enough to be voiced.
double fundamental(std::span<const std::int16_t> x, int rate) {
    const int shortest = rate / 400;
    const int longest = rate / 70;
    std::vector<double> r(longest + 2, 0.0);
    double best = 0;
    for (int lag = shortest; lag <= longest + 1; ++lag) {
        double a = 0, e1 = 0, e2 = 0;
        for (std::size_t i = 0; i + lag < x.size(); ++i) {
            a += static_cast<double>(x[i]) * x[i + lag];
            e1 += static_cast<double>(x[i]) * x[i];
            e2 += static_cast<double>(x[i + lag]) * x[i + lag];
        }
        r[lag] = a / std::sqrt(e1 * e2 + 1.0);
        if (lag <= longest)
            best = std::max(best, r[lag]);
    }
    if (best < 0.6)
        return 0;
    for (int lag = shortest + 1; lag <= longest; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            return static_cast<double>(rate) / lag;
        }
    }
    return 0;
}

TEST(Clips, EinsIsAMaleVoiceOverASteadyNoiseFloor) {
    const std::vector<std::int16_t> s = clipSamples("eins");
    ASSERT_FALSE(s.empty());
    constexpr int kRate = 22050;
    constexpr std::size_t kFrame = kRate / 50;  // 20 ms
    std::vector<double> frames;
    for (std::size_t at = 0; at + kFrame <= s.size(); at += kFrame) {
        frames.push_back(rms(std::span<const std::int16_t>(s).subspan(at, kFrame)));
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    // The floor: what the quietest tenth of the clip holds; it never falls silent.
    const double floor = sorted[sorted.size() / 10];
    EXPECT_NEAR(floor, 1900, 200);
    EXPECT_GE(sorted.front(), 0.8 * floor);
    EXPECT_GE(peak(s), 30000);

    // No stretch of the floor alone (the voice adds less than a third to it) beyond 0.4 s.
    std::size_t run = 0;
    std::size_t longest = 0;
    for (const double f : frames) {
        run = f < 1.3 * floor ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(static_cast<double>(longest) * 0.02, 0.42);

    // The voice: where it stands well above the floor, its fundamental lies between 130 and
    // 195 Hz, mostly near 150 Hz.
    std::vector<double> f0;
    const std::size_t window = kRate / 25;  // 40 ms
    for (std::size_t at = 0; at + window <= s.size(); at += kFrame) {
        const auto x = std::span<const std::int16_t>(s).subspan(at, window);
        if (rms(x) < 1.5 * floor)
            continue;
        if (const double f = fundamental(x, kRate); f > 0)
            f0.push_back(f);
    }
    ASSERT_GE(f0.size(), 80u);
    const auto inside =
        std::count_if(f0.begin(), f0.end(), [](double f) { return f >= 130 && f <= 195; });
    EXPECT_GE(static_cast<double>(inside), 0.9 * static_cast<double>(f0.size()));
    std::sort(f0.begin(), f0.end());
    EXPECT_NEAR(f0[f0.size() / 2], 150, 12);
}

TEST(Clips, FunkIsLoudNoiseThatFadesOutAndThenNearSilence) {
    const std::vector<std::int16_t> s = clipSamples("funk");
    ASSERT_FALSE(s.empty());
    constexpr int kRate = 44100;
    const auto full = between(s, kRate, 0.0, 0.45);
    EXPECT_NEAR(rms(full), 8700, 500);
    EXPECT_GE(peak(full), 26000);
    // Fading: each stretch quieter than the one before, almost nothing left just before 0.74 s.
    const double stretches[] = {rms(between(s, kRate, 0.45, 0.55)),
                                rms(between(s, kRate, 0.55, 0.65)),
                                rms(between(s, kRate, 0.65, 0.72))};
    EXPECT_GT(stretches[0], stretches[1]);
    EXPECT_GT(stretches[1], stretches[2]);
    EXPECT_LT(stretches[2], 1000);
    EXPECT_LE(peak(between(s, kRate, 0.74, 5.0)), 2);
}

TEST(Clips, StilleIsLowNoise) {
    const std::vector<std::int16_t> s = clipSamples("stille");
    ASSERT_FALSE(s.empty());
    EXPECT_LE(peak(s), 8);
    EXPECT_NEAR(rms(s), 2.0, 0.5);
}

TEST(Clips, WeckIsTenBurstsOf2606HzEveryHalfSecond) {
    const std::vector<std::int16_t> s = clipSamples("weck");
    ASSERT_FALSE(s.empty());
    constexpr int kRate = 44100;
    // A burst is a stretch beyond +-2, where the tone's single samples near zero do not split it.
    struct Burst {
        std::size_t begin, end;
    };
    std::vector<Burst> bursts;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) <= 2)
            continue;
        if (!bursts.empty() && i - bursts.back().end < 40) {
            bursts.back().end = i + 1;
        } else {
            bursts.push_back({i, i + 1});
        }
    }
    ASSERT_EQ(bursts.size(), 10u);
    for (std::size_t k = 0; k < bursts.size(); ++k) {
        SCOPED_TRACE(k);
        const Burst& b = bursts[k];
        EXPECT_NEAR(static_cast<double>(b.begin) / kRate, 0.0186 + 0.5 * static_cast<double>(k),
                    0.0005);
        EXPECT_NEAR(static_cast<double>(b.end - b.begin) / kRate, 0.2525, 0.0005);
        const auto tone = std::span<const std::int16_t>(s).subspan(b.begin, b.end - b.begin);
        EXPECT_EQ(*std::max_element(tone.begin(), tone.end()), 32476);
        EXPECT_EQ(*std::min_element(tone.begin(), tone.end()), -32768);
        // The negative half is cut off: the bottom of the scale is held, not merely touched.
        EXPECT_GT(std::count(tone.begin(), tone.end(), -32768), std::ssize(tone) / 30);
        int rises = 0;
        for (std::size_t i = 1; i < tone.size(); ++i) {
            if (tone[i - 1] < 0 && tone[i] >= 0)
                ++rises;
        }
        EXPECT_NEAR(rises / (static_cast<double>(tone.size()) / kRate), 2606, 10);
    }
}

}  // namespace
}  // namespace marrekstal
