// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' contract on the real-time loop of the sound adapters' tests.
#include "support/timer_contract.h"

#include "real_time_loop.h"

namespace marrekstal::testing {
namespace {

struct RealTimeDriver {
    static constexpr bool kExactTime = false;
    RealTimeLoop real_loop;
    Scheduler& loop() { return real_loop; }
    bool runUntil(const std::function<bool()>& done, int limit_ms) {
        return real_loop.pumpUntil(done, std::chrono::milliseconds(limit_ms));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(RealTime, TimerContract, RealTimeDriver);

}  // namespace
}  // namespace marrekstal::testing
