// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/synthesizers.h"

namespace marrekstal {
namespace {

// An independent computation: the phase reduced exactly in integers before the sine, so it
// shares no rounding with the device's formula. Where the exact value lies within a hair of a
// half, either neighbour is accepted.
bool matchesIndependent(std::int16_t sample, std::int64_t n, std::int32_t f1, std::int32_t f2) {
    const auto tone = [n](std::int32_t f) {
        // With f a whole number of Hz, the sine depends only on n * f modulo 22050. The product is
        // formed in 64 bits and the remainder is exact, so the angle stays below one turn however
        // large n grows.
        const std::int64_t phase = (n * f) % 22050;
        return 16000.0L *
               std::sin(2.0L * 3.14159265358979323846264338327950288L * phase / 22050.0L);
    };
    // A second frequency of 0 means a single tone.
    const long double exact = tone(f1) + (f2 != 0 ? tone(f2) : 0.0L);
    const long double nearest = std::nearbyint(exact);
    if (sample == nearest)
        return true;
    const long double fraction = exact - std::floor(exact);
    return std::fabs(fraction - 0.5L) < 1e-6L && std::fabs(sample - exact) <= 0.5L + 1e-6L;
}

std::vector<std::int16_t> wholeCall(const char* code, const ToneSystem& set, int buffers) {
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices(code), set, plan);
    std::vector<std::int16_t> call(static_cast<std::size_t>(buffers) * 4096);
    for (int b = 0; b < buffers; ++b) {
        // The buffer number b gives the position in the call, and the length is passed in samples.
        // The answer is ignored, so the caller chooses how many buffers to fill, even past the end
        // of the call.
        fillFiveTone(call.data() + b * 4096, 4096, b, plan, set, 22050);
    }
    return call;
}

// How many buffers of a call the handler answers true, counted up to its first false.
int heardBuffers(const ToneSystem& set) {
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices("12345"), set, plan);
    std::vector<std::int16_t> buffer(4096);
    int b = 0;
    // The limit of 100 ends the loop should the answer never turn false.
    while (b < 100 && fillFiveTone(buffer.data(), 4096, b, plan, set, 22050)) {
        ++b;
    }
    return b;
}

TEST(FiveToneSynthesizer, KnownSamplesOfBothToneSets) {
    const auto zvei = wholeCall("12345", kZvei, 7);
    EXPECT_EQ((std::vector<std::int16_t>(zvei.begin(), zvei.begin() + 5)),
              (std::vector<std::int16_t>{0, 4760, 9088, 12594, 14960}));
    // The first sample of slot 1, whose tone is 1160 Hz. The phase counts from the start of the
    // call: 1544 * 1160 leaves 4990 of 22050, and 16000 times that sine is 15823. A phase
    // restarted at each slot would give 0 here.
    EXPECT_EQ(zvei[1544], 15823);
    // Slots 5 to 12 are silent: 5 * 1544 = 7720 is their first sample and 13 * 1544 - 1 = 20071
    // their last.
    for (int n = 7720; n <= 20071; ++n) {
        ASSERT_EQ(zvei[n], 0) << n;
    }
    const auto ccir = wholeCall("12345", kCcir, 10);
    EXPECT_EQ((std::vector<std::int16_t>(ccir.begin(), ccir.begin() + 5)),
              (std::vector<std::int16_t>{0, 5037, 9562, 13115, 15333}));
}

TEST(FiveToneSynthesizer, EveryToneOfEverySystemAgreesWithAnIndependentSine) {
    for (const ToneSystem& set : kToneSystems) {
        for (std::int32_t f : set.tones) {
            // The range goes beyond the longest call, ten buffers or 40960 samples.
            for (std::int64_t n = 0; n < 45000; n += 7) {
                ASSERT_TRUE(matchesIndependent(fiveToneSample(n, f, 22050), n, f, 0))
                    << "f=" << f << " n=" << n;
            }
        }
    }
}

// The period tables must give exactly the formula's samples wherever a call sounds.
TEST(FiveToneSynthesizer, FastPathEqualsTheFormulaOverWholeCallsOfEveryTone) {
    for (const ToneSystem& set : kToneSystems) {
        const int buffers = heardBuffers(set);
        const int length = slotLength(set, 22050);
        // Codes that put every tone of the set, the repeat tone included, in every slot.
        for (const char* code : {"12345", "67890", "11111", "23456", "78901", "34567", "89012",
                                 "45678", "90123", "56789", "01234"}) {
            std::array<std::int32_t, kToneSlots> plan{};
            buildTonePlan(toneIndices(code), set, plan);
            const auto call = wholeCall(code, set, buffers);
            for (std::int64_t n = 0; n < static_cast<std::int64_t>(call.size()); ++n) {
                // The plan holds a frequency for silent slots too, so slotSounds has to decide
                // whether a sample is expected at all; n itself runs on across slots and is never
                // reset.
                const std::int64_t slot = n / length;
                const std::int16_t expected =
                    slotSounds(slot) ? fiveToneSample(n, plan[slot], 22050) : 0;
                ASSERT_EQ(call[n], expected) << code << " n=" << n;
            }
        }
    }
}

TEST(FiveToneSynthesizer, EveryPeriodTableEqualsTheFormulaOverALongerCallThanAnyReal) {
    for (const ToneSystem& set : kToneSystems) {
        for (std::int32_t f : set.tones) {
            const SineTables::Period period = SineTables::instance().fiveTone(f);
            ASSERT_NE(period.samples, nullptr) << f;
            // A tone of 1060 Hz repeats after 22050 / gcd(1060, 22050) = 2205 samples. The formula
            // works with ever larger n, so this shows that its rounding never departs from the
            // stored period.
            for (std::int64_t n = 0; n < 45000; ++n) {
                ASSERT_EQ(period.samples[n % period.length], fiveToneSample(n, f, 22050))
                    << "f=" << f << " n=" << n;
            }
        }
    }
}

TEST(FiveToneSynthesizer, AnswerEndsOnceTheBufferReachesSlotTwenty) {
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices("12345"), kZvei, plan);
    std::vector<std::int16_t> buffer(4096);
    std::vector<bool> answers;
    for (int b = 0; b < 12; ++b) {
        answers.push_back(fillFiveTone(buffer.data(), 4096, b, plan, kZvei, 22050));
    }
    // Slot 20 begins at 20 * 1544 = 30880. Buffer 6 ends before that, at 28672, while buffer 7
    // runs to 32768 and is the first answered false. Later buffers must stay false.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, true, true, true, false, false,
                                          false, false, false}));
    for (int b = 0; b < 12; ++b) {
        answers[b] = fillFiveTone(buffer.data(), 4096, b, plan, kCcir, 22050);
    }
    // With slots of 2205 samples, slot 20 begins at 44100, which lies in buffer 10.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 10);
    EXPECT_FALSE(answers[10]);
}

// Every system's call is heard to its last tone, and not a buffer longer than the device's
// rule gives: 33 ms tones reach slot 20 in the buffer that still holds the last two of them.
TEST(FiveToneSynthesizer, EverySystemsCallEndsWithTheBufferOfItsLastTone) {
    // For EIA, slot 20 begins at 14560, inside buffer 3, but the last tone ends only at 13104 in
    // that same buffer. It must therefore still be answered true, which makes four.
    const std::pair<const ToneSystem*, int> heard[] = {
        {&kZvei, 7},
        {&kCcir, 10},
        {findToneSystem("ZVEI2"), 7},
        {findToneSystem("ZVEI3"), 7},
        {findToneSystem("DZVEI"), 7},
        {findToneSystem("PZVEI"), 10},
        {findToneSystem("EEA"), 4},
        {findToneSystem("EIA"), 4},
    };
    // A tone system added to the list fails here until it has a row of its own.
    ASSERT_EQ(std::size(heard), kToneSystems.size());
    for (const auto& [system, buffers] : heard) {
        EXPECT_EQ(heardBuffers(*system), buffers) << *system;
        // The last tone sits in slot 17, so it ends where slot 18 begins: 18 * 1544 = 27792 for
        // ZVEI1, within the seven buffers of 28672 samples.
        const std::int64_t last_tone_end = 18 * slotLength(*system, 22050);
        EXPECT_GE(buffers * 4096, last_tone_end) << *system << ": the last tone is cut";
    }
}

TEST(DoubleToneSynthesizer, KnownSamplesAndProgramsThatShareTheirTones) {
    std::vector<std::int16_t> p1(4096), p8(4096), p0(4096);
    // Both sines start at phase 0 and are added at 16000 each, so the sum begins at 0 and cannot
    // pass 32000.
    fillDoubleTone(p1.data(), 4096, 0, 675, 1240, 22050);
    fillDoubleTone(p8.data(), 4096, 0, 825, 1860, 22050);
    // Two frequencies of 0 must give plain silence.
    fillDoubleTone(p0.data(), 4096, 0, 0, 0, 22050);
    EXPECT_EQ((std::vector<std::int16_t>(p1.begin(), p1.begin() + 5)),
              (std::vector<std::int16_t>{0, 8595, 16393, 22686, 26933}));
    EXPECT_EQ((std::vector<std::int16_t>(p8.begin(), p8.begin() + 5)),
              (std::vector<std::int16_t>{0, 11815, 21206, 26369, 26571}));
    EXPECT_TRUE(std::all_of(p0.begin(), p0.end(), [](std::int16_t s) { return s == 0; }));
}

// Twenty seconds of every program: the table against the formula and an independent sine,
// and never beyond 32000.
TEST(DoubleToneSynthesizer, FastPathEqualsTheFormulaForTwentySecondsOfEveryProgram) {
    std::vector<std::int16_t> buffer(4096);
    for (std::size_t p = 0; p < kDoubleTonePrograms.size(); ++p) {
        const auto [f1, f2] = kDoubleTonePrograms[p];
        // Goes 8192 samples, two buffers, past kCheckedSamples, so the equality is also tested on
        // both sides of that bound.
        for (int b = 0; b * 4096 < SineTables::kCheckedSamples + 8192; ++b) {
            fillDoubleTone(buffer.data(), 4096, b, f1, f2, 22050);
            for (int j = 0; j < 4096; ++j) {
                const std::int64_t n = static_cast<std::int64_t>(b) * 4096 + j;
                ASSERT_EQ(buffer[j], doubleToneSample(n, f1, f2, 22050)) << p << " n=" << n;
                ASSERT_LE(std::abs(buffer[j]), 32000);
                // The formula is compared at every sample, the independent sine at every 61st,
                // which is 68 samples of each buffer.
                if (j % 61 == 0) {
                    ASSERT_TRUE(matchesIndependent(buffer[j], n, f1, f2)) << p << " n=" << n;
                }
            }
        }
    }
}

}  // namespace
}  // namespace marrekstal
