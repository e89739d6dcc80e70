// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from outside at an operator's pace: 150 ms apart across scripts, each script answered
// after its last key, a flood refused whole, and an error in one key stopping none after it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console_error.h"
#include "runtime/virtual_scheduler.h"
#include "script/paced_keys.h"

namespace marrekstal {
namespace {

struct PacedKeysTest : ::testing::Test {
    PacedKeysTest() { loop.setErrorSink(&errors); }
    long ms() const { return static_cast<long>(loop.now() / kTicksPerMs); }

    VirtualScheduler loop;
    RecordingErrorSink errors;
    std::vector<std::pair<std::string, long>> pressed;  // key, ms
    PacedKeys keys{loop, [this](const std::string& key) {
                       if (key == "broken") {
                           throw std::runtime_error("Taste klemmt");
                       }
                       pressed.emplace_back(key, ms());
                       if (key == "box") {
                           // A message box: the thread runs a loop of its own until it closes.
                           loop.runFor(1000);
                       }
                   }};
};

TEST_F(PacedKeysTest, KeysOfOneScriptAndOfTheNextFollow150MsApart) {
    std::vector<long> answered;
    ASSERT_TRUE(keys.press({"Button1", "Button2", "Button3"}, [&] { answered.push_back(ms()); }));
    ASSERT_TRUE(keys.press({"eGo", "eGo2"}, [&] { answered.push_back(ms()); }));
    // A script without keys answers in its turn, costing no interval.
    ASSERT_TRUE(keys.press({}, [&] { answered.push_back(ms()); }));
    EXPECT_EQ(keys.waiting(), 4u);
    loop.runUntil(msToTicks(2000));

    const std::vector<std::pair<std::string, long>> expected = {
        {"Button1", 0}, {"Button2", 150}, {"Button3", 300}, {"eGo", 450}, {"eGo2", 600}};
    EXPECT_EQ(pressed, expected);
    EXPECT_EQ(answered, (std::vector<long>{300, 600, 600}));
    EXPECT_EQ(keys.waiting(), 0u);
}

TEST_F(PacedKeysTest, AScriptRightAfterAnotherWaitsForThePaceAndOneLaterGoesAtOnce) {
    keys.press({"Button1"}, {});
    loop.runUntil(msToTicks(100));
    keys.press({"Button2"}, {});
    loop.runUntil(msToTicks(1000));
    keys.press({"Button3"}, {});
    loop.runUntil(msToTicks(1000));
    const std::vector<std::pair<std::string, long>> expected = {
        {"Button1", 0}, {"Button2", 150}, {"Button3", 1000}};
    EXPECT_EQ(pressed, expected);
}

TEST_F(PacedKeysTest, AScriptBeyondWhatMayWaitIsRefusedWholeAndTheOthersGoOn) {
    bool answered = false;
    // The first key goes at once, so one place is left.
    ASSERT_TRUE(keys.press(std::vector<std::string>(PacedKeys::kMostWaiting, "Button1"),
                           [&] { answered = true; }));
    bool refused_answered = false;
    EXPECT_FALSE(keys.press({"Button2", "Button3"}, [&] { refused_answered = true; }));
    EXPECT_TRUE(keys.press({"Button4"}, {}));
    EXPECT_EQ(keys.waiting(), PacedKeys::kMostWaiting);
    loop.runFor(60'000);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(refused_answered);
    EXPECT_EQ(pressed.size(), PacedKeys::kMostWaiting + 1);
    EXPECT_EQ(pressed.back().first, "Button4");
}

// A last key that brings up a message box holds its script's answer until the box closes; the
// scripts that come meanwhile are pressed, at the pace, and answered under it.
TEST_F(PacedKeysTest, AMessageBoxHoldsTheAnswerOfItsOwnScriptOnly) {
    std::vector<std::pair<std::string, long>> answered;
    keys.press({"Button1", "box"}, [&] { answered.emplace_back("release", ms()); });
    keys.press({"Button2", "Button3"}, [&] { answered.emplace_back("under the box", ms()); });
    keys.press({}, [&] { answered.emplace_back("empty", ms()); });
    loop.runUntil(msToTicks(3000));

    const std::vector<std::pair<std::string, long>> expected_keys = {
        {"Button1", 0}, {"box", 150}, {"Button2", 300}, {"Button3", 450}};
    EXPECT_EQ(pressed, expected_keys);
    const std::vector<std::pair<std::string, long>> expected_answers = {
        {"under the box", 450}, {"empty", 450}, {"release", 1150}};
    EXPECT_EQ(answered, expected_answers);
    EXPECT_EQ(keys.waiting(), 0u);
}

TEST_F(PacedKeysTest, AKeyWhoseClickFailsIsReportedAndTheScriptGoesOn) {
    bool answered = false;
    keys.press({"Button1", "broken", "Button2"}, [&] { answered = true; });
    loop.runUntil(msToTicks(1000));
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Taste klemmt"});
    const std::vector<std::pair<std::string, long>> expected = {{"Button1", 0}, {"Button2", 300}};
    EXPECT_EQ(pressed, expected);
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace marrekstal
