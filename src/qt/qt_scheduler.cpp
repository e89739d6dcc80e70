// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_scheduler.h"

#include <thread>

#include <QMetaObject>
#include <QTimer>

namespace marrekstal {

namespace {

// QTimer restarts its count on every start() and setInterval(); the port keeps those calls
// away from it unless a restart is due.
class QtTimer : public Timer {
  public:
    QtTimer(Scheduler& loop, const std::string& name, int interval_ms)
        : Timer(interval_ms), loop_(loop) {
        timer_.setObjectName(QString::fromStdString(name));
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection ends with timer_, a member, so the captured `this` is not used after the
        // timer is gone.
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(loop_); });
    }

  private:
    void startCount() override { timer_.start(countedInterval()); }
    void stopCount() override { timer_.stop(); }

    Scheduler& loop_;
    QTimer timer_;
};

}  // namespace

QtScheduler::QtScheduler()
    : start_(std::chrono::steady_clock::now()), context_(std::make_unique<QObject>()) {}

QtScheduler::~QtScheduler() = default;

std::unique_ptr<Timer> QtScheduler::createTimer(std::string name, int interval_ms) {
    return std::make_unique<QtTimer>(*this, name, interval_ms);
}

void QtScheduler::post(std::function<void()> task) {
    // The queued call runs on the thread context_ belongs to. Qt drops calls still queued for a
    // destroyed object, so none runs once context_ is gone.
    QMetaObject::invokeMethod(
        context_.get(), [this, task = std::move(task)] { dispatch(task); }, Qt::QueuedConnection);
}

void QtScheduler::sleep(int ms) {
    // Zero or a negative time returns at once.
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

Ticks QtScheduler::now() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - start_)
                             .count();
    // Whole milliseconds and the rest are converted apart, which keeps the products small without
    // losing the fraction: 2,500,000 ns give 2 * kTicksPerMs plus half of kTicksPerMs, rounded
    // down.
    return elapsed / 1'000'000 * kTicksPerMs + elapsed % 1'000'000 * kTicksPerMs / 1'000'000;
}

}  // namespace marrekstal
