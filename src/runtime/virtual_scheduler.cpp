// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/virtual_scheduler.h"

#include <utility>

#include "runtime/lifetime_token.h"

namespace marrekstal {

// One pending tick per timer that is on; a generation number makes ticks of an earlier
// count stale when the timer is switched off or restarted.
class VirtualScheduler::VirtualTimer : public Timer {
  public:
    VirtualTimer(VirtualScheduler& loop, std::string name, int interval_ms)
        : Timer(interval_ms), loop_(loop), name_(std::move(name)) {}

  private:
    void startCount() override {
        // The queue offers no removal, so a tick still pending from an earlier count is made stale
        // instead.
        ++generation_;
        scheduleAt(loop_.now() + msToTicks(countedInterval()));
    }
    // The stale event stays queued until its time: step() still moves the clock to it and returns
    // true, though nothing ticks.
    void stopCount() override { ++generation_; }

    void scheduleAt(Ticks due) {
        const std::uint64_t generation = generation_;
        loop_.push(due, name_, [this, generation, due, guard = token_.watch()] {
            // The guard is asked first, because generation_ belongs to the timer and must not be
            // read once that is gone.
            if (guard.ended() || generation != generation_) {
                return;
            }
            // Ticks missed while the loop was blocked are not queued up.
            Ticks next = due + msToTicks(countedInterval());
            // Keeps to the original grid: with 10 ms (4410 ticks), a tick due at 4410 but run at
            // 15000 is followed by one at 17640. Ends only for an interval above zero.
            while (next <= loop_.now()) {
                next += msToTicks(countedInterval());
            }
            // Queued before tick() runs, so that a callback which stops or restarts the timer
            // makes this event stale too.
            scheduleAt(next);
            tick(loop_);
        });
    }

    VirtualScheduler& loop_;
    std::string name_;
    std::uint64_t generation_ = 0;
    LifetimeToken token_;
};

VirtualScheduler::VirtualScheduler() = default;
VirtualScheduler::~VirtualScheduler() = default;

std::unique_ptr<Timer> VirtualScheduler::createTimer(std::string name, int interval_ms) {
    return std::make_unique<VirtualTimer>(*this, std::move(name), interval_ms);
}

void VirtualScheduler::post(std::function<void()> task) {
    // The lock covers posted_ alone; the clock and the event queue are used without it and belong
    // to the thread running the loop.
    std::lock_guard<std::mutex> lock(posted_mutex_);
    posted_.emplace_back("posted", std::move(task));
}

void VirtualScheduler::sleep(int ms) {
    // Runs no events; those passed over run late, at the time then reached.
    now_ += msToTicks(ms);
}

void VirtualScheduler::callAt(Ticks due, std::string name, std::function<void()> task) {
    push(due, std::move(name), std::move(task));
}

void VirtualScheduler::push(Ticks due, std::string name, std::function<void()> task) {
    // Tasks posted earlier get their order numbers first and so stay ahead of this one when due
    // together.
    takePosted();
    events_.push(Event{due < now_ ? now_ : due, next_order_++, std::move(name), std::move(task)});
}

void VirtualScheduler::takePosted() {
    std::vector<std::pair<std::string, std::function<void()>>> posted;
    {
        std::lock_guard<std::mutex> lock(posted_mutex_);
        // Swapped out to keep the lock short. A posted task is due when it is collected here, not
        // when it was posted.
        posted.swap(posted_);
    }
    for (auto& [name, task] : posted) {
        events_.push(Event{now_, next_order_++, std::move(name), std::move(task)});
    }
}

bool VirtualScheduler::step() {
    takePosted();
    if (events_.empty()) {
        return false;
    }
    // Copied and popped before it runs, since the task may push events and so rearrange the queue.
    Event event = events_.top();
    events_.pop();
    if (event.due > now_) {
        now_ = event.due;
    }
    dispatch(event.task);
    return true;
}

void VirtualScheduler::runUntil(Ticks until) {
    for (;;) {
        takePosted();
        if (events_.empty() || events_.top().due > until) {
            break;
        }
        step();
    }
    // A time already past leaves the clock alone, as it never runs backwards.
    if (until > now_) {
        now_ = until;
    }
}

bool VirtualScheduler::runWhile(const std::function<bool()>& keep_going, Ticks limit) {
    for (;;) {
        // Asked before each event, so a condition false from the start runs none. Unlike runUntil,
        // giving up leaves the clock at the last event, not at the limit.
        if (!keep_going()) {
            return true;
        }
        takePosted();
        if (events_.empty() || events_.top().due > limit) {
            return false;
        }
        step();
    }
}

}  // namespace marrekstal
