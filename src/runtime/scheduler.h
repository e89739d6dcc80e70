// SPDX-License-Identifier: GPL-3.0-or-later
// The console's clock and event loop, as a port: timers that tick on the loop, tasks posted
// from any thread, the blocking sleep, and the error sink that every dispatch reports to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/console_error.h"
#include "runtime/ticks.h"

namespace marrekstal {

// A millisecond timer on the console's loop. Switching on a timer that is on changes
// nothing; setting the interval it already has changes nothing; setting another interval
// while it is on starts its count again from zero. These rules live here, once; a scheduler's
// timer only counts and stops. All methods: console thread.
class Timer {
  public:
    virtual ~Timer() = default;

    void setInterval(int ms) {
        if (ms == interval_) {
            return;
        }
        interval_ = ms;
        if (enabled_) {
            startCount();
        }
    }
    int interval() const { return interval_; }

    void setEnabled(bool on) {
        if (on == enabled_) {
            return;
        }
        enabled_ = on;
        if (on) {
            startCount();
        } else {
            stopCount();
        }
    }
    bool enabled() const { return enabled_; }

    void onTick(std::function<void()> handler) { tick_ = std::move(handler); }

  protected:
    explicit Timer(int interval_ms) : interval_(interval_ms) {}

    // The mechanics. startCount: the next tick falls due one interval from now, and every
    // interval after it; a count already running is dropped. stopCount: no tick falls due.
    virtual void startCount() = 0;
    virtual void stopCount() = 0;
    // The interval to count: a zero interval ticks every millisecond, as a busy loop would not.
    int countedInterval() const { return interval_ > 0 ? interval_ : 1; }

    // A tick that fell due, run through the loop's dispatch point; nothing while off.
    void tick(class Scheduler& loop);

  private:
    std::function<void()> tick_;
    int interval_;
    bool enabled_ = false;
};

class Scheduler {
  public:
    virtual ~Scheduler() = default;

    // A new timer, off, with the given interval. Console thread.
    virtual std::unique_ptr<Timer> createTimer(std::string name, int interval_ms) = 0;
    // Runs the task on the console thread after the current handler returns, in FIFO order
    // with other posted tasks. Any thread.
    virtual void post(std::function<void()> task) = 0;
    // Blocks the console thread: no event is handled meanwhile, and each timer that fell due
    // ticks at most once afterwards. Console thread.
    virtual void sleep(int ms) = 0;
    // The console's time. Console thread.
    virtual Ticks now() const = 0;

    void setErrorSink(ErrorSink* sink) { error_sink_ = sink; }

    // Runs one handler as a dispatch point: an error that escapes it goes to the error sink
    // and the loop goes on. Then every hook of `afterEveryDispatch` runs. Console thread.
    void dispatch(const std::function<void()>& handler);

    // A hook that runs after every dispatch of this loop, once its handler is over (an error
    // it threw included), nested dispatches too: for an owner that must look at its state
    // whenever an event has been handled, so that no handler has to remember to. It runs for
    // as long as its handle lives; the handle must not outlive the loop.
    class AfterDispatch {
      public:
        AfterDispatch() = default;
        AfterDispatch(AfterDispatch&& other) noexcept;
        AfterDispatch& operator=(AfterDispatch&& other) noexcept;
        AfterDispatch(const AfterDispatch&) = delete;
        AfterDispatch& operator=(const AfterDispatch&) = delete;
        ~AfterDispatch();

      private:
        friend class Scheduler;
        AfterDispatch(Scheduler* loop, std::uint64_t id) : loop_(loop), id_(id) {}
        Scheduler* loop_ = nullptr;
        std::uint64_t id_ = 0;
    };
    [[nodiscard]] AfterDispatch afterEveryDispatch(std::function<void()> hook);

  private:
    void runCaught(const std::function<void()>& handler);
    void runHooks();

    ErrorSink* error_sink_ = nullptr;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> hooks_;
    std::uint64_t next_hook_ = 1;
    bool running_hooks_ = false;  // a hook's own dispatches do not run the hooks again
};

inline void Timer::tick(Scheduler& loop) {
    if (enabled_ && tick_) {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = tick_;
        loop.dispatch(handler);
    }
}

}  // namespace marrekstal
