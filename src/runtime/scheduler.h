// The console's clock and event loop, as a port: timers that tick on the loop, tasks posted
// from any thread, the blocking sleep, and the error sink that every dispatch reports to.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/console_error.h"
#include "runtime/ticks.h"

namespace marrekstal {

// A millisecond timer on the console's loop. Switching on a timer that is on changes
// nothing; setting the interval it already has changes nothing; setting another interval
// while it is on starts its count again from zero. All methods: console thread.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    void onTick(std::function<void()> handler) { tick_ = std::move(handler); }

  protected:
    std::function<void()> tick_;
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
    // and the loop goes on.
    void dispatch(const std::function<void()>& handler) {
        try {
            handler();
        } catch (const ConsoleError& e) {
            if (error_sink_ != nullptr) {
                error_sink_->report(e.text());
            }
        } catch (const std::exception& e) {
            if (error_sink_ != nullptr) {
                error_sink_->report(e.what());
            }
        }
    }

  private:
    ErrorSink* error_sink_ = nullptr;
};

}  // namespace marrekstal
