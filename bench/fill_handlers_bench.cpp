// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the two fill handlers per 4096-sample buffer, as a multiple of real time
// (a buffer lasts 185.76 ms), and the heap allocations a fill request makes (counted by
// replacing the global operator new for this program).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "signal/synthesizers.h"
#include "signal/tone_plan.h"

namespace {
std::atomic<long> g_allocations{0};
// Out of line: inlined into a delete, the compiler pairs this free with the operator new it sees
// allocate the same pointer, and takes the replacement for a mismatch.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}

namespace {

using namespace marrekstal;

constexpr double kBufferSeconds = 4096.0 / 22050.0;

void report(benchmark::State& state, long allocations) {
    state.counters["x_real_time"] = benchmark::Counter(
        kBufferSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_fill"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void FiveToneFill(benchmark::State& state) {
    const ToneSystem& set = kToneSystems[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(set.name));
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices("12345"), set, plan);
    SineTables::instance();
    std::vector<std::int16_t> buffer(4096);
    // The buffers of one whole call, from the first to the last answered true.
    int buffers = 0;
    while (fillFiveTone(buffer.data(), 4096, buffers, plan, set, 22050)) {
        ++buffers;
    }
    int b = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillFiveTone(buffer.data(), 4096, b, plan, set, 22050));
        benchmark::ClobberMemory();
        b = (b + 1) % buffers;
    }
    report(state, g_allocations.load() - before);
}
BENCHMARK(FiveToneFill)
    ->DenseRange(0, static_cast<int>(kToneSystems.size()) - 1)
    ->ArgNames({"system"});

// The formula itself, sample by sample: what the tables save.
void FiveToneFormula(benchmark::State& state) {
    std::vector<std::int16_t> buffer(4096);
    std::int64_t first = 0;
    for (auto _ : state) {
        for (int j = 0; j < 4096; ++j) buffer[j] = fiveToneSample(first + j, 1060, 22050);
        benchmark::ClobberMemory();
        first = (first + 4096) % 28672;
    }
    report(state, 0);
}
BENCHMARK(FiveToneFormula);

void DoubleToneFill(benchmark::State& state) {
    SineTables::instance();
    std::vector<std::int16_t> buffer(4096);
    int b = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        fillDoubleTone(buffer.data(), 4096, b, 675, 1240, 22050);
        benchmark::ClobberMemory();
        b = (b + 1) % 31;  // a 5 s double tone and the four buffers ahead
    }
    report(state, g_allocations.load() - before);
}
BENCHMARK(DoubleToneFill);

void TableBuild(benchmark::State& state) {
    for (auto _ : state) {
        // What the first console of a process pays once.
        benchmark::DoNotOptimize(&SineTables::instance());
    }
}
BENCHMARK(TableBuild)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
