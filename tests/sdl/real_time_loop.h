// SPDX-License-Identifier: GPL-3.0-or-later
// A console loop on the real clock for the sound adapters' tests: tasks posted from the audio
// thread wait in a locked queue until the test thread pumps them; timers tick when due.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/scheduler.h"

namespace marrekstal::testing {

class RealTimeLoop : public Scheduler {
  public:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<Timer> createTimer(std::string /*name*/, int interval_ms) override {
        return std::make_unique<RealTimer>(*this, interval_ms);
    }

    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    void sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    Ticks now() const override {
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
        return us * kTicksPerSecond / 1000000;
    }

    // Runs posted tasks and due timers until `done` holds or `limit` has passed; says whether
    // `done` held.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= end) {
                return false;
            }
            pumpOnce(std::min(end, Clock::now() + std::chrono::milliseconds(5)));
        }
        return true;
    }
    // Runs everything that arrives for the given time.
    void pumpFor(std::chrono::milliseconds span) {
        pumpUntil([] { return false; }, span);
    }

  private:
    class RealTimer : public Timer {
      public:
        RealTimer(RealTimeLoop& loop, int interval_ms) : Timer(interval_ms), loop_(loop) {
            loop_.timers_.push_back(this);
        }
        ~RealTimer() override { std::erase(loop_.timers_, this); }
        bool dueBy(Clock::time_point now) const { return enabled() && now >= due_; }
        Clock::time_point due() const { return due_; }
        void tickNow(Clock::time_point now) {
            due_ = now + std::chrono::milliseconds(countedInterval());
            tick(loop_);
        }

      private:
        void startCount() override {
            due_ = Clock::now() + std::chrono::milliseconds(countedInterval());
        }
        void stopCount() override {}

        RealTimeLoop& loop_;
        Clock::time_point due_{};
    };

    void pumpOnce(Clock::time_point until) {
        std::deque<std::function<void()>> tasks;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, until, [this] { return !posted_.empty(); });
            tasks.swap(posted_);
        }
        for (auto& task : tasks) {
            dispatch(task);
        }
        tickDueTimers(Clock::now());
    }

    // The timers that fell due by `now` tick in the order they fell due, each once, as a
    // console loop stalled past several of them ticks them: in the order of their moments,
    // not of their making. A handler may switch on, off or destroy any timer meanwhile.
    void tickDueTimers(Clock::time_point now) {
        std::vector<RealTimer*> ticked;
        for (;;) {
            RealTimer* next = nullptr;
            for (RealTimer* timer : timers_) {
                if (timer->dueBy(now) &&
                    std::find(ticked.begin(), ticked.end(), timer) == ticked.end() &&
                    (next == nullptr || timer->due() < next->due())) {
                    next = timer;
                }
            }
            if (next == nullptr) {
                return;
            }
            ticked.push_back(next);
            next->tickNow(now);
        }
    }

    const Clock::time_point start_ = Clock::now();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    std::vector<RealTimer*> timers_;
};

}  // namespace marrekstal::testing
