// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "signal/tone_plan.h"

namespace marrekstal {
namespace {

// Checks how a five-character code becomes tones: toneIndices turns it into indices, and
// buildTonePlan looks these up in a tone system and lays them out over the slots of a call. The
// remaining cases cover finding a system by name and its slot length in samples. The plan array is
// filled anew by each build.
struct IndexCase {
    const char* code;
    std::array<std::int32_t, 5> indices;
};

TEST(TonePlan, RepeatRuleAndNonDigits) {
    // A digit equal to the index before it becomes 10, the repeat tone. The next equal digit
    // follows a 10 and so stands for itself again, hence 1, 10, 1, 10, 1. A character that is no
    // digit counts as 0.
    const IndexCase cases[] = {
        {"12345", {1, 2, 3, 4, 5}},   {"11111", {1, 10, 1, 10, 1}}, {"11211", {1, 10, 2, 1, 10}},
        {"00000", {0, 10, 0, 10, 0}}, {"A0000", {0, 10, 0, 10, 0}}, {"ä1234", {0, 1, 2, 3, 4}},
        {"99x99", {9, 10, 0, 9, 10}},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(toneIndices(c.code), c.indices) << c.code;
    }
}

TEST(TonePlan, SlotsOfBothToneSets) {
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices("12345"), kZvei, plan);
    const std::array<std::int32_t, 5> zvei = {1060, 1160, 1270, 1400, 1530};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plan[i], zvei[i]);
        EXPECT_EQ(plan[13 + i], zvei[i]);
    }
    // Slots without a tone hold 500, not 0.
    for (int slot : {5, 12, 18, 100}) {
        EXPECT_EQ(plan[slot], 500);
    }
    buildTonePlan(toneIndices("11111"), kCcir, plan);
    EXPECT_EQ((std::array<std::int32_t, 5>{plan[0], plan[1], plan[2], plan[3], plan[4]}),
              (std::array<std::int32_t, 5>{1124, 2110, 1124, 2110, 1124}));
}

TEST(TonePlan, SlotLengthsAndNamesOfEveryToneSystem) {
    const std::pair<const char*, int> lengths[] = {
        {"ZVEI1", 1544},  // 1543.5, halves to even
        {"CCIR", 2205},  {"ZVEI2", 1544}, {"ZVEI3", 1544}, {"DZVEI", 1544},
        {"PZVEI", 2205}, {"EEA", 882},    {"EIA", 728},  // 727.65
    };
    ASSERT_EQ(std::size(lengths), kToneSystems.size());
    for (const auto& [name, length] : lengths) {
        const ToneSystem* system = findToneSystem(name);
        ASSERT_NE(system, nullptr) << name;
        EXPECT_EQ(slotLength(*system, 22050), length) << name;
    }
    EXPECT_EQ(findToneSystem("eea"), findToneSystem("EEA")) << "names without regard to case";
    EXPECT_EQ(&kZvei, findToneSystem("zvei1"));
    EXPECT_EQ(&kCcir, findToneSystem("CCIR"));
    for (const char* none : {"", "ZVEI", "EEA ", "0", "1"}) {
        EXPECT_EQ(findToneSystem(none), nullptr) << '"' << none << '"';
    }
}

}  // namespace
}  // namespace marrekstal
