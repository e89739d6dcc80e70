// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' contract in virtual time.
#include "support/timer_contract.h"

#include "runtime/virtual_scheduler.h"

namespace marrekstal::testing {
namespace {

// Runs the shared timer contract on the virtual scheduler: `runUntil` inverts `done` into a
// condition for going on and turns the limit in milliseconds into an absolute deadline in ticks,
// counted from now.
struct VirtualDriver {
    static constexpr bool kExactTime = true;
    VirtualScheduler virtual_loop;
    Scheduler& loop() { return virtual_loop; }
    bool runUntil(const std::function<bool()>& done, int limit_ms) {
        return virtual_loop.runWhile([&] { return !done(); },
                                     virtual_loop.now() + msToTicks(limit_ms));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Virtual, TimerContract, VirtualDriver);

}  // namespace
}  // namespace marrekstal::testing
