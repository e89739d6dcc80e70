// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' contract on Qt's real loop.
#include "support/timer_contract.h"

#include "qt/qt_scheduler.h"
#include "qt_test_support.h"

namespace marrekstal::testing {
namespace {

// Instantiates the shared typed timer suite with a driver over QtScheduler, marked as not exact in
// time; runUntil passes the condition and the millisecond limit on to runLoopUntil.
struct QtDriver {
    static constexpr bool kExactTime = false;
    QtDriver() { application(); }
    QtScheduler qt_loop;
    Scheduler& loop() { return qt_loop; }
    bool runUntil(const std::function<bool()>& done, int limit_ms) {
        return runLoopUntil(done, limit_ms);
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, TimerContract, QtDriver);

}  // namespace
}  // namespace marrekstal::testing
