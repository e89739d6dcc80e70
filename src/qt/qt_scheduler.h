// SPDX-License-Identifier: GPL-3.0-or-later
// The console's loop on Qt's event loop: precise millisecond timers with the device's timer
// rules, tasks posted from any thread, the blocking sleep and the steady clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "runtime/scheduler.h"

namespace marrekstal {

// Lives on the thread that runs the console and Qt's event loop. Every tick and posted task
// runs through `dispatch`, so an error that escapes it reaches the error sink.
class QtScheduler : public Scheduler {
  public:
    QtScheduler();
    ~QtScheduler() override;

    std::unique_ptr<Timer> createTimer(std::string name, int interval_ms) override;
    // Any thread: queued on the console thread's event loop, FIFO.
    void post(std::function<void()> task) override;
    // Blocks the thread: no event is handled meanwhile. Qt's timers that fell due fire once
    // afterwards, not once for every interval missed.
    void sleep(int ms) override;
    Ticks now() const override;

  private:
    std::chrono::steady_clock::time_point start_;
    // The receiver of posted tasks; it belongs to the thread that created the scheduler.
    std::unique_ptr<QObject> context_;
};

}  // namespace marrekstal
