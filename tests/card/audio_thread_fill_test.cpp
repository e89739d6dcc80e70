// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <thread>

#include "card/sound_card.h"

namespace marrekstal {
namespace {

struct Priority {
    int policy = -1;
    int level = -1;
    bool operator==(const Priority&) const = default;
};

Priority ownPriority() {
    Priority p;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &p.policy, &param);
    p.level = param.sched_priority;
    return p;
}

// Opens a fill that counts into `fills` and runs it twice on an audio thread of its own that
// starts at `start` (SCHED_OTHER: as it is); returns that thread's priority after the fills.
// False in `allowed` where this user may not give a thread real time.
Priority priorityAfterFills(int& fills, Priority start, bool& allowed) {
    AudioThreadFill fill([&](std::int16_t* /*out*/, int frames) { fills += frames; });
    Priority after;
    std::thread([&] {
        if (start.policy != SCHED_OTHER) {
            sched_param param{};
            param.sched_priority = start.level;
            allowed = pthread_setschedparam(pthread_self(), start.policy, &param) == 0;
        }
        std::int16_t out[4] = {};
        fill(out, 4);
        fill(out, 4);
        after = ownPriority();
    }).join();
    return after;
}

TEST(AudioThreadFill, RaisesEachNewAudioThreadButKeepsRealTimeTheServerGave) {
    int fills = 0;
    bool allowed = true;
    // The library's real time (PipeWire's graph thread) stays as it was given.
    const Priority given{SCHED_FIFO, 20};
    const Priority kept = priorityAfterFills(fills, given, allowed);
    if (!allowed) {
        GTEST_SKIP() << "this user may not run a thread in real time";
    }
    EXPECT_EQ(kept, given);
    // An ordinary thread, and the next opening's new one (SDL makes a thread per opening), each
    // runs round-robin below the server.
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(priorityAfterFills(fills, {SCHED_OTHER, 0}, allowed), (Priority{SCHED_RR, 4}));
    }
    EXPECT_EQ(fills, 24);
}

}  // namespace
}  // namespace marrekstal
