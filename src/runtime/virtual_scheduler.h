// SPDX-License-Identifier: GPL-3.0-or-later
// The console's loop in virtual time, for tests and the render tool: events are due at whole
// ticks and run in order of time, FIFO when due together; nothing waits for the real clock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "runtime/scheduler.h"

namespace marrekstal {

class VirtualScheduler : public Scheduler {
  public:
    VirtualScheduler();
    ~VirtualScheduler() override;

    std::unique_ptr<Timer> createTimer(std::string name, int interval_ms) override;
    void post(std::function<void()> task) override;
    void sleep(int ms) override;
    Ticks now() const override { return now_; }

    // Schedules a task at a virtual time; a time in the past counts as now.
    void callAt(Ticks due, std::string name, std::function<void()> task);

    // Runs the next event, moving time to it. False when nothing is pending.
    bool step();
    // Runs every event due up to `until`, then sets the time to `until`.
    void runUntil(Ticks until);
    void runFor(int ms) { runUntil(now_ + msToTicks(ms)); }
    // Runs events while `keep_going` holds and the next one is due by `limit`.
    // True when it stopped because `keep_going` turned false.
    bool runWhile(const std::function<bool()>& keep_going, Ticks limit);

  private:
    class VirtualTimer;
    struct Event {
        Ticks due;
        std::uint64_t order;
        std::string name;
        std::function<void()> task;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void push(Ticks due, std::string name, std::function<void()> task);
    void takePosted();

    Ticks now_ = 0;
    std::uint64_t next_order_ = 0;
    std::priority_queue<Event, std::vector<Event>, Later> events_;
    mutable std::mutex posted_mutex_;
    std::vector<std::pair<std::string, std::function<void()>>> posted_;
};

}  // namespace marrekstal
