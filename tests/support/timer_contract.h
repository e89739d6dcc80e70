// SPDX-License-Identifier: GPL-3.0-or-later
// What every scheduler's timers must do, as one typed suite: each scheduler's tests instantiate
// it with a driver that owns the loop and runs it until a condition holds. Only the order of
// events is read, so the same cases hold in virtual time and on a real clock.
//
// A driver: `Scheduler& loop()` and `bool runUntil(std::function<bool()> done, int limit_ms)`,
// true when `done` held before the limit; `kExactTime` when its ticks come exactly at their
// time (virtual time), which the cases then check as well.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/scheduler.h"

namespace marrekstal::testing {

template <typename Driver>
class TimerContract : public ::testing::Test {
  protected:
    TimerContract() { driver.loop().setErrorSink(&errors); }
    ~TimerContract() override { driver.loop().setErrorSink(nullptr); }
    Scheduler& loop() { return driver.loop(); }
    // Where the driver's time is exact: that the given moments, in ms since `from`, are `expected`.
    void expectExactTimes(Ticks from, const std::vector<Ticks>& moments,
                          const std::vector<int>& expected_ms) {
        if constexpr (Driver::kExactTime) {
            std::vector<int> since;
            for (const Ticks t : moments) {
                since.push_back(static_cast<int>((t - from) / msToTicks(1)));
            }
            EXPECT_EQ(since, expected_ms);
        }
    }
    bool runUntil(const std::function<bool()>& done, int limit_ms = 5000) {
        return driver.runUntil(done, limit_ms);
    }

    Driver driver;
    RecordingErrorSink errors;
    std::vector<std::string> order;
};

TYPED_TEST_SUITE_P(TimerContract);

// At 150 ms into a 200 ms timer A, something is done to A and a reference timer C of 100 ms
// starts (due at 250 ms). Whether A was restarted shows in whether A or C ticks first. Only
// another interval, or off and on again, starts a fresh count.
TYPED_TEST_P(TimerContract, OnlyAnotherIntervalOrOffAndOnRestartsARunningTimer) {
    struct Case {
        const char* what;
        std::function<void(Timer&)> act;
        std::vector<std::string> expected;
        int interval_after;
    };
    const std::vector<Case> cases = {
        {"switched on again", [](Timer& a) { a.setEnabled(true); }, {"A", "C"}, 200},
        {"given its own interval", [](Timer& a) { a.setInterval(200); }, {"A", "C"}, 200},
        {"given another interval", [](Timer& a) { a.setInterval(300); }, {"C", "A"}, 300},
        {"switched off and on again",
         [](Timer& a) {
             a.setEnabled(false);
             a.setEnabled(true);
         },
         {"C", "A"},
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->order.clear();
        auto a = this->loop().createTimer("A", 200);
        auto b = this->loop().createTimer("B", 150);
        auto reference = this->loop().createTimer("C", 100);
        a->onTick([&] {
            this->order.push_back("A");
            a->setEnabled(false);
        });
        reference->onTick([&] {
            this->order.push_back("C");
            reference->setEnabled(false);
        });
        b->onTick([&] {
            b->setEnabled(false);
            c.act(*a);
            reference->setEnabled(true);
        });
        a->setEnabled(true);
        b->setEnabled(true);
        ASSERT_TRUE(this->runUntil([&] { return this->order.size() == 2; }));
        EXPECT_EQ(this->order, c.expected);
        EXPECT_EQ(a->interval(), c.interval_after);
    }
}

// The watch for "not after" starts as the timer is switched off, so a loop that stalls
// between ticks still sees all three before the watch ends.
TYPED_TEST_P(TimerContract, ATimerTicksUntilSwitchedOffAndNotAfter) {
    auto t = this->loop().createTimer("t", 10);
    auto later = this->loop().createTimer("later", 120);
    std::vector<Ticks> ticks;
    bool done = false;
    t->onTick([&] {
        ticks.push_back(this->loop().now());
        if (ticks.size() == 3) {
            t->setEnabled(false);
            later->setEnabled(true);
        }
    });
    later->onTick([&] { done = true; });
    EXPECT_FALSE(t->enabled());
    const Ticks from = this->loop().now();
    t->setEnabled(true);
    ASSERT_TRUE(this->runUntil([&] { return done; }));
    EXPECT_EQ(ticks.size(), 3u);
    this->expectExactTimes(from, ticks, {10, 20, 30});
    EXPECT_FALSE(t->enabled());
}

// A handler may give its own timer another interval: the next tick counts from that tick.
TYPED_TEST_P(TimerContract, AHandlerMayRescheduleItsOwnTimer) {
    auto t = this->loop().createTimer("t", 50);
    auto reference = this->loop().createTimer("C", 100);
    std::vector<Ticks> when;
    t->onTick([&] {
        this->order.push_back("t");
        when.push_back(this->loop().now());
        if (this->order.size() == 1) {
            t->setInterval(300);
            reference->setEnabled(true);
        } else {
            t->setEnabled(false);
        }
    });
    reference->onTick([&] {
        this->order.push_back("C");
        when.push_back(this->loop().now());
        reference->setEnabled(false);
    });
    const Ticks from = this->loop().now();
    t->setEnabled(true);
    ASSERT_TRUE(this->runUntil([&] { return this->order.size() == 3; }));
    EXPECT_EQ(this->order, (std::vector<std::string>{"t", "C", "t"}));
    this->expectExactTimes(from, when, {50, 150, 350});
}

// A loop held up past several timers' moments ticks them afterwards in the order they fell
// due, whatever the order they were made in.
TYPED_TEST_P(TimerContract, TimersDueDuringASleepTickInTheOrderTheyFellDue) {
    auto late = this->loop().createTimer("late", 40);
    auto early = this->loop().createTimer("early", 10);
    const auto once = [this](Timer& t, std::string name) {
        t.onTick([this, &t, name] {
            this->order.push_back(name);
            t.setEnabled(false);
        });
        t.setEnabled(true);
    };
    once(*late, "late");
    once(*early, "early");
    this->loop().post([this] { this->loop().sleep(100); });
    ASSERT_TRUE(this->runUntil([&] { return this->order.size() == 2; }));
    EXPECT_EQ(this->order, (std::vector<std::string>{"early", "late"}));
}

TYPED_TEST_P(TimerContract, ADestroyedTimerNeverTicks) {
    int ticks = 0;
    {
        auto t = this->loop().createTimer("t", 10);
        t->onTick([&] { ++ticks; });
        t->setEnabled(true);
    }
    auto later = this->loop().createTimer("later", 100);
    bool done = false;
    later->onTick([&] { done = true; });
    later->setEnabled(true);
    ASSERT_TRUE(this->runUntil([&] { return done; }));
    EXPECT_EQ(ticks, 0);
}

// The dispatch point of a tick and of a posted task hands an error to the sink; the timer and
// the loop go on.
TYPED_TEST_P(TimerContract, AnErrorOfATickOrATaskReachesTheSinkAndTheLoopGoesOn) {
    auto t = this->loop().createTimer("t", 10);
    int ticks = 0;
    t->onTick([&] {
        if (++ticks == 1) {
            throw ConsoleError("Zeitgeber");
        }
        t->setEnabled(false);
    });
    bool after = false;
    this->loop().post([] { throw ConsoleError("Auftrag"); });
    this->loop().post([&] { after = true; });
    t->setEnabled(true);
    ASSERT_TRUE(this->runUntil([&] { return after && ticks == 2; }));
    std::vector<std::string> texts = this->errors.texts;
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Auftrag", "Zeitgeber"}));
}

REGISTER_TYPED_TEST_SUITE_P(TimerContract, OnlyAnotherIntervalOrOffAndOnRestartsARunningTimer,
                            ATimerTicksUntilSwitchedOffAndNotAfter,
                            AHandlerMayRescheduleItsOwnTimer,
                            TimersDueDuringASleepTickInTheOrderTheyFellDue,
                            ADestroyedTimerNeverTicks,
                            AnErrorOfATickOrATaskReachesTheSinkAndTheLoopGoesOn);

}  // namespace marrekstal::testing
