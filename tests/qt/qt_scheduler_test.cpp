// SPDX-License-Identifier: GPL-3.0-or-later
// Posted tasks and the blocking sleep on Qt's real loop, and what a sleep does to its timers
// (the timers' own rules: timer_contract_test.cpp). Real time is only read through the order
// of events and through counts, never against tight limits.
#include "qt/qt_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "qt_test_support.h"

namespace marrekstal {
namespace {

using testing::runLoopUntil;

class QtSchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::application();
        loop.setErrorSink(&errors);
    }
    QtScheduler loop;
    RecordingErrorSink errors;
    std::vector<std::string> order;
};

TEST_F(QtSchedulerTest, TicksMissedDuringASleepComeAtMostOnce) {
    auto t = loop.createTimer("t", 40);
    int ticks = 0;
    t->onTick([&] { ++ticks; });
    t->setEnabled(true);

    int ticks_before = -1;
    int ticks_at_probe = -1;
    Ticks slept_from = 0;
    Ticks slept_to = 0;
    loop.post([&] {
        ticks_before = ticks;
        slept_from = loop.now();
        loop.sleep(400);  // ten intervals
        slept_to = loop.now();
        // Runs as soon as the loop is back: what ticked by then came from the sleep.
        loop.post([&] { ticks_at_probe = ticks; });
    });
    ASSERT_TRUE(runLoopUntil([&] { return ticks_at_probe >= 0; }));
    EXPECT_LE(ticks_at_probe - ticks_before, 1);
    EXPECT_GE(slept_to - slept_from, msToTicks(400));
    // The timer goes on ticking afterwards.
    const int after = ticks;
    ASSERT_TRUE(runLoopUntil([&] { return ticks >= after + 2; }));
}

TEST_F(QtSchedulerTest, PostedTasksRunOnTheLoopThreadInOrderFromAnyThread) {
    const std::thread::id loop_thread = std::this_thread::get_id();
    std::vector<int> seen;
    std::atomic<bool> wrong_thread{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            loop.post([&, i] {
                if (std::this_thread::get_id() != loop_thread) {
                    wrong_thread = true;
                }
                seen.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(runLoopUntil([&] { return seen.size() == 200; }));
    EXPECT_FALSE(wrong_thread);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(seen[i], i);
    }
}

TEST_F(QtSchedulerTest, TimeRunsForwardInTicks) {
    const Ticks start = loop.now();
    loop.sleep(30);
    const Ticks end = loop.now();
    EXPECT_GE(end - start, msToTicks(30));
    EXPECT_LT(end - start, msToTicks(30'000));
}

}  // namespace
}  // namespace marrekstal
