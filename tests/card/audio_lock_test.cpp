// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/audio_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace marrekstal {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Puts the calling thread on processor `cpu` at FIFO priority `level`; false where not allowed.
// The priority first: a thread that moves there as an ordinary one waits behind the one running.
bool runOn(int cpu, int level) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_param param{};
    param.sched_priority = level;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0 &&
           pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

std::chrono::nanoseconds ownProcessorTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The audio thread's wait for the lock, on one processor with three threads: an ordinary holder
// (lowest), a busy process above it that spins for half a second, and the audio thread (highest).
// Without the lent priority the busy process keeps the holder from letting go, and the audio
// thread waits until it ends.
// The calling thread stays off that processor meanwhile, so that it can start them.
Clock::duration audioThreadWait(std::mutex& lock, bool& allowed) {
    cpu_set_t own;
    pthread_getaffinity_np(pthread_self(), sizeof(own), &own);
    int cpu = CPU_SETSIZE - 1;
    while (cpu >= 0 && !CPU_ISSET(cpu, &own)) {
        --cpu;
    }
    cpu_set_t others = own;
    CPU_CLR(cpu, &others);
    if (CPU_COUNT(&others) == 0 ||
        pthread_setaffinity_np(pthread_self(), sizeof(others), &others) != 0) {
        allowed = false;
        return {};
    }
    std::atomic<int> stage{0};
    std::atomic<bool> refused{false};
    Clock::duration waited{};
    std::thread holder([&] {
        refused = refused || !runOn(cpu, 1);
        std::lock_guard held(lock);
        stage = 1;
        // 20 ms of the processor's time, however long the holder is kept from it.
        const auto until = ownProcessorTime() + 20ms;
        while (ownProcessorTime() < until) {
        }
    });
    while (stage < 1) {
        std::this_thread::yield();
    }
    std::thread busy([&] {
        refused = refused || !runOn(cpu, 3);
        stage = 2;
        const auto until = Clock::now() + 500ms;
        while (Clock::now() < until) {
        }
    });
    while (stage < 2) {
        std::this_thread::yield();
    }
    std::thread audio([&] {
        refused = refused || !runOn(cpu, 5);
        const auto asked = Clock::now();
        std::lock_guard held(lock);
        waited = Clock::now() - asked;
    });
    audio.join();
    busy.join();
    holder.join();
    pthread_setaffinity_np(pthread_self(), sizeof(own), &own);
    allowed = !refused;
    return waited;
}

TEST(AudioLock, AnOrdinaryHolderPutAsideDoesNotHoldUpTheAudioThread) {
    std::mutex lock;
    lendPriorityToHolder(lock);
    bool allowed = true;
    const Clock::duration waited = audioThreadWait(lock, allowed);
    if (!allowed) {
        GTEST_SKIP() << "this user may not run a thread in real time on a processor of its own";
    }
    // The holder's own 20 ms, not the busy process's half second.
    EXPECT_LT(waited, 250ms) << "waited "
                             << std::chrono::duration<double, std::milli>(waited).count() << " ms";
    // The lock still works as a condition variable's.
    std::condition_variable changed;
    std::unique_lock held(lock);
    EXPECT_FALSE(changed.wait_for(held, 1ms, [] { return false; }));
}

}  // namespace
}  // namespace marrekstal
