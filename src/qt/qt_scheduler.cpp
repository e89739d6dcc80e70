#include "qt/qt_scheduler.h"

#include <thread>

#include <QMetaObject>
#include <QTimer>

namespace marrekstal {

namespace {

// QTimer restarts its count on every start() and setInterval(); the console's timers must not
// (switching on a running timer, or giving it the interval it has, changes nothing), so the
// calls that would restart it without cause are kept away from it.
class QtTimer : public Timer {
  public:
    QtTimer(Scheduler& loop, const std::string& name, int interval_ms)
        : loop_(loop), interval_(interval_ms) {
        timer_.setObjectName(QString::fromStdString(name));
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(qt_interval(interval_ms));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (enabled_ && tick_) {
                // A copy: the handler may replace itself.
                const std::function<void()> handler = tick_;
                loop_.dispatch(handler);
            }
        });
    }

    void setInterval(int ms) override {
        if (ms == interval_) {
            return;
        }
        interval_ = ms;
        // While running, QTimer starts the count again from zero, as it should here.
        timer_.setInterval(qt_interval(ms));
    }
    int interval() const override { return interval_; }

    void setEnabled(bool on) override {
        if (on == enabled_) {
            return;
        }
        enabled_ = on;
        if (on) {
            timer_.start();
        } else {
            timer_.stop();
        }
    }
    bool enabled() const override { return enabled_; }

  private:
    // A zero interval would make QTimer fire whenever the loop is idle; tick each millisecond
    // as the virtual loop does.
    static int qt_interval(int ms) { return ms > 0 ? ms : 1; }

    Scheduler& loop_;
    QTimer timer_;
    int interval_;
    bool enabled_ = false;
};

}  // namespace

QtScheduler::QtScheduler()
    : start_(std::chrono::steady_clock::now()), context_(std::make_unique<QObject>()) {}

QtScheduler::~QtScheduler() = default;

std::unique_ptr<Timer> QtScheduler::createTimer(std::string name, int interval_ms) {
    return std::make_unique<QtTimer>(*this, name, interval_ms);
}

void QtScheduler::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        context_.get(), [this, task = std::move(task)] { dispatch(task); }, Qt::QueuedConnection);
}

void QtScheduler::sleep(int ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

Ticks QtScheduler::now() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start_)
                             .count();
    return elapsed / 1'000'000 * kTicksPerMs + elapsed % 1'000'000 * kTicksPerMs / 1'000'000;
}

}  // namespace marrekstal
