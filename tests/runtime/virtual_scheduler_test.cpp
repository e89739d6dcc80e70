// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual loop's own order of events and its blocking sleep (the timers' rules:
// timer_contract_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/virtual_scheduler.h"

namespace marrekstal {
namespace {

// Checks in which order VirtualScheduler runs callbacks and what now() shows meanwhile. Each test
// builds its own loop, registers callbacks that append to a local list, advances the loop with
// runFor and compares the list. The callbacks capture these locals by reference, so the locals
// must outlive the run.
TEST(VirtualScheduler, RunsEventsInOrderOfTimeAndFifoWhenDueTogether) {
    VirtualScheduler loop;
    std::vector<std::string> order;
    loop.callAt(msToTicks(20), "b", [&] { order.push_back("b@20"); });
    loop.callAt(msToTicks(10), "a", [&] { order.push_back("a@10"); });
    loop.callAt(msToTicks(20), "c", [&] { order.push_back("c@20"); });
    // Registered last but expected first: it is due at 0, and time goes before the order of
    // registration.
    loop.post([&] { order.push_back("posted@0"); });
    loop.runFor(100);
    EXPECT_EQ(order, (std::vector<std::string>{"posted@0", "a@10", "b@20", "c@20"}));
    EXPECT_EQ(loop.now(), msToTicks(100));
}

TEST(VirtualScheduler, EventScheduledIntoThePastRunsNowAfterThoseAlreadyDue) {
    VirtualScheduler loop;
    std::vector<std::string> order;
    loop.callAt(msToTicks(50), "first", [&] {
        order.push_back("first");
        // Time 0 has passed when this is registered at 50 ms, so it runs at 50, behind "second",
        // which was already queued.
        loop.callAt(0, "past", [&] { order.push_back("past@" + std::to_string(loop.now())); });
    });
    loop.callAt(msToTicks(50), "second", [&] { order.push_back("second"); });
    loop.runFor(60);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second",
                                               "past@" + std::to_string(msToTicks(50))}));
}

TEST(VirtualScheduler, SleepBlocksAndMissedTicksComeAtMostOnce) {
    VirtualScheduler loop;
    auto timer = loop.createTimer("t", 100);
    std::vector<Ticks> ticks;
    timer->onTick([&] { ticks.push_back(loop.now()); });
    timer->setEnabled(true);
    std::vector<Ticks> during;
    loop.callAt(msToTicks(50), "blocker", [&] {
        // Lasts from 50 to 650 ms.
        loop.sleep(600);  // ticks at 100..600 fall due meanwhile
        during = ticks;
    });
    loop.runFor(800);
    EXPECT_TRUE(during.empty());
    // One late tick right after the sleep, then the ordinary cadence.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], msToTicks(650));
    // The cadence keeps to multiples of 100 from the start; counting from the late tick would give
    // 750.
    EXPECT_EQ(ticks[1], msToTicks(700));
}

// What must be looked at once an event is over is looked at after every kind of event: a posted
// task, a timer's tick, a handler that threw (its error told first); and no more once the
// hook's handle is gone.
TEST(VirtualScheduler, AHookRunsAfterEveryDispatchWhileItsHandleLives) {
    VirtualScheduler loop;
    RecordingErrorSink errors;
    loop.setErrorSink(&errors);
    std::vector<std::string> log;
    std::optional<Scheduler::AfterDispatch> hook = loop.afterEveryDispatch([&] {
        // A tick is a dispatch inside the loop's own: the hook may look twice, never less.
        if (!log.empty() && log.back().starts_with("hook")) {
            return;
        }
        log.push_back("hook, " + std::to_string(errors.texts.size()) + " told");
    });
    auto timer = loop.createTimer("t", 100);
    timer->onTick([&] {
        log.push_back("tick");
        timer->setEnabled(false);
    });
    timer->setEnabled(true);
    loop.post([&] { log.push_back("post"); });
    loop.callAt(msToTicks(200), "throws", [&] {
        log.push_back("throws");
        throw ConsoleError("kaputt");
    });
    loop.callAt(msToTicks(300), "gone", [&] { hook.reset(); });
    loop.callAt(msToTicks(400), "late", [&] { log.push_back("late"); });
    loop.runFor(500);

    EXPECT_EQ(log, (std::vector<std::string>{"post", "hook, 0 told", "tick", "hook, 0 told",
                                             "throws", "hook, 1 told", "late"}));
}

}  // namespace
}  // namespace marrekstal
