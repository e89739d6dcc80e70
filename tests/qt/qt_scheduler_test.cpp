// The console's timers, posted tasks and blocking sleep on Qt's real loop. Real time is only
// read through the order of events and through counts, never against tight limits.
#include "qt/qt_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "qt_test_support.h"

namespace marrekstal {
namespace {

using testing::run_until;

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

// At 150 ms into a 200 ms timer A, something is done to A and a reference timer C of 100 ms
// starts (due at 250 ms). Whether A was restarted shows in whether A or C ticks first.
struct RestartCase {
    const char* what;
    std::function<void(Timer&)> act;
    std::vector<std::string> expected;
};

TEST_F(QtSchedulerTest, OnlyAnotherIntervalRestartsARunningTimer) {
    const std::vector<RestartCase> cases = {
        {"switched on again", [](Timer& a) { a.setEnabled(true); }, {"A", "C"}},
        {"given its own interval", [](Timer& a) { a.setInterval(200); }, {"A", "C"}},
        {"given another interval", [](Timer& a) { a.setInterval(300); }, {"C", "A"}},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        auto a = loop.createTimer("A", 200);
        auto b = loop.createTimer("B", 150);
        auto reference = loop.createTimer("C", 100);
        a->onTick([&] {
            order.push_back("A");
            a->setEnabled(false);
        });
        reference->onTick([&] {
            order.push_back("C");
            reference->setEnabled(false);
        });
        b->onTick([&] {
            b->setEnabled(false);
            c.act(*a);
            reference->setEnabled(true);
        });
        a->setEnabled(true);
        b->setEnabled(true);
        ASSERT_TRUE(run_until([&] { return order.size() == 2; }));
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(a->interval(), c.what == std::string("given another interval") ? 300 : 200);
    }
}

TEST_F(QtSchedulerTest, ATimerTicksUntilSwitchedOffAndNotAfter) {
    auto t = loop.createTimer("t", 10);
    auto later = loop.createTimer("later", 120);
    int ticks = 0;
    bool done = false;
    t->onTick([&] {
        if (++ticks == 3) {
            t->setEnabled(false);
        }
    });
    later->onTick([&] { done = true; });
    EXPECT_FALSE(t->enabled());
    t->setEnabled(true);
    later->setEnabled(true);
    ASSERT_TRUE(run_until([&] { return done; }));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(t->enabled());
}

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
    ASSERT_TRUE(run_until([&] { return ticks_at_probe >= 0; }));
    EXPECT_LE(ticks_at_probe - ticks_before, 1);
    EXPECT_GE(slept_to - slept_from, ms_to_ticks(400));
    // The timer goes on ticking afterwards.
    const int after = ticks;
    ASSERT_TRUE(run_until([&] { return ticks >= after + 2; }));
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
    ASSERT_TRUE(run_until([&] { return seen.size() == 200; }));
    EXPECT_FALSE(wrong_thread);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(seen[i], i);
    }
}

TEST_F(QtSchedulerTest, ErrorsOfTicksAndPostedTasksReachTheSinkAndTheLoopGoesOn) {
    auto t = loop.createTimer("t", 10);
    int ticks = 0;
    t->onTick([&] {
        if (++ticks == 1) {
            throw ConsoleError("Zeitgeber");
        }
        t->setEnabled(false);
    });
    bool after = false;
    loop.post([] { throw ConsoleError("Auftrag"); });
    loop.post([&] { after = true; });
    t->setEnabled(true);
    ASSERT_TRUE(run_until([&] { return after && ticks == 2; }));
    std::sort(errors.texts.begin(), errors.texts.end());
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"Auftrag", "Zeitgeber"}));
}

TEST_F(QtSchedulerTest, TimeRunsForwardInTicks) {
    const Ticks start = loop.now();
    loop.sleep(30);
    const Ticks end = loop.now();
    EXPECT_GE(end - start, ms_to_ticks(30));
    EXPECT_LT(end - start, ms_to_ticks(30'000));
}

}  // namespace
}  // namespace marrekstal
