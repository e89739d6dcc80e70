// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: one period of every tone of the tone systems and of every siren program, by the
// device's own formula, written as C++ arrays that the synthesizers look up.
// Usage: make_sine_periods OUT.inc
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "signal/synthesizers.h"
#include "signal/tone_plan.h"

using namespace marrekstal;

namespace {

// Prints a C++ fragment with one full period of samples for each distinct single tone and each
// tone pair, then two lookup tables pointing at those arrays. main gathers both lists before
// opening the output, and periodOf sets how many samples each array needs for the waveform to
// repeat exactly.
std::int64_t periodOf(std::int32_t f) {
    constexpr std::int64_t rate = SineTables::kRate;
    // At an assumed rate of 8000, f = 1060 has gcd 20, so 400 samples hold 53 whole cycles.
    return f == 0 ? 1 : rate / std::gcd(static_cast<std::int64_t>(f), rate);
}

struct Table {
    std::int32_t f1, f2;
    bool pair;
    std::int64_t length;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_sine_periods AUSGABE.inc\n");
        return 2;
    }
    std::vector<Table> five, pairs;
    for (const ToneSystem& system : kToneSystems) {
        for (const std::int32_t f : system.tones) {
            // Systems share tones; one period serves them all.
            if (std::none_of(five.begin(), five.end(), [f](const Table& t) { return t.f1 == f; })) {
                five.push_back({f, 0, false, periodOf(f)});
            }
        }
    }
    for (const DoubleToneProgram& p : kDoubleTonePrograms) {
        // A pair repeats only when both tones do: periods of 400 and 160 samples give 800.
        pairs.push_back({p.f1, p.f2, true, std::lcm(periodOf(p.f1), periodOf(p.f2))});
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by make_sine_periods when the program was built.\n");
    int index = 0;
    const auto write = [&](const std::vector<Table>& tables, const char* name) {
        // index runs on across calls, keeping array names unique; first lets the table below find
        // this call's arrays again.
        const int first = index;
        for (const Table& t : tables) {
            std::fprintf(out, "const std::int16_t kPeriod%d[] = {", index++);
            for (std::int64_t n = 0; n < t.length; ++n) {
                const int v = t.pair ? doubleToneSample(n, t.f1, t.f2, SineTables::kRate)
                                     : fiveToneSample(n, t.f1, SineTables::kRate);
                // The separator goes before each value, so no comma trails; a new row starts every
                // 20 values.
                std::fprintf(out, "%s%d", n == 0 ? "\n" : n % 20 == 0 ? ",\n" : ",", v);
            }
            std::fprintf(out, "};\n");
        }
        std::fprintf(out, "const SineTables::StoredPeriod %s[] = {\n", name);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            std::fprintf(out, "    {%d, %d, %lld, kPeriod%d},\n", tables[i].f1, tables[i].f2,
                         static_cast<long long>(tables[i].length), first + static_cast<int>(i));
        }
        std::fprintf(out, "};\n");
    };
    write(five, "kStoredFive");
    write(pairs, "kStoredPairs");
    // Closing flushes buffered output, so a write failing here still yields exit status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
