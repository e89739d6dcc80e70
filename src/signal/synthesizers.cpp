#include "signal/synthesizers.h"

#include <algorithm>
#include <cmath>

namespace marrekstal {

std::int16_t five_tone_sample(std::int64_t n, std::int32_t f, int frame_rate) {
    const long double argument =
        ((static_cast<long double>(n) / static_cast<long double>(frame_rate)) * kPi * 2.0L) *
        static_cast<long double>(f);
    return static_cast<std::int16_t>(std::nearbyintl(kSineAmplitude * std::sin(argument)));
}

std::int16_t double_tone_sample(std::int64_t n, std::int32_t f1, std::int32_t f2, int frame_rate) {
    const long double two_pi = 2.0L * kPi;
    const long double rate = static_cast<long double>(frame_rate);
    const long double a =
        kSineAmplitude * std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f1)) / rate);
    const long double b =
        kSineAmplitude * std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f2)) / rate);
    return static_cast<std::int16_t>(std::nearbyintl(a + b));
}

const SineTables& SineTables::instance() {
    static const SineTables tables;
    return tables;
}

SineTables::SineTables()
    : five_(new std::array<std::array<std::int16_t, kRate>, kFiveToneCount>),
      double_(new std::array<std::array<std::int16_t, kRate>, kDoubleToneCount>) {
    for (int i = 0; i < 11; ++i) {
        five_frequencies_[i] = kZveiFrequencies[i];
        five_frequencies_[11 + i] = kCcirFrequencies[i];
    }
    for (int t = 0; t < kFiveToneCount; ++t) {
        for (int n = 0; n < kRate; ++n) {
            (*five_)[t][n] = five_tone_sample(n, five_frequencies_[t], kRate);
        }
    }
    for (int p = 0; p < kDoubleToneCount; ++p) {
        for (int n = 0; n < kRate; ++n) {
            (*double_)[p][n] =
                double_tone_sample(n, kDoubleTonePrograms[p].f1, kDoubleTonePrograms[p].f2, kRate);
        }
    }
}

const std::int16_t* SineTables::fiveToneTable(std::int32_t f) const {
    for (int t = 0; t < kFiveToneCount; ++t) {
        if (five_frequencies_[t] == f) {
            return (*five_)[t].data();
        }
    }
    return nullptr;
}

const std::int16_t* SineTables::doubleToneTable(std::int32_t f1, std::int32_t f2) const {
    for (int p = 0; p < kDoubleToneCount; ++p) {
        if (kDoubleTonePrograms[p].f1 == f1 && kDoubleTonePrograms[p].f2 == f2) {
            return (*double_)[p].data();
        }
    }
    return nullptr;
}

bool fill_five_tone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                    const std::array<std::int32_t, kToneSlots>& tonfolge, ToneSet set,
                    int frame_rate) {
    const SineTables& tables = SineTables::instance();
    const std::int64_t first = static_cast<std::int64_t>(buffers_filled) * samples;
    const std::int64_t length = slot_length(set, frame_rate);
    // Walk slot by slot so that the table of each slot's frequency is looked up once.
    std::int64_t n = first;
    const std::int64_t end = first + samples;
    while (n < end) {
        const std::int64_t slot = n / length;
        const std::int64_t slot_end = std::min(end, (slot + 1) * length);
        const bool sounding = slot < 5 || (slot >= 13 && slot < 18);
        if (!sounding) {
            for (; n < slot_end; ++n) {
                buffer[n - first] = 0;
            }
            continue;
        }
        const std::int32_t f = tonfolge[static_cast<std::size_t>(slot)];
        const std::int16_t* table =
            frame_rate == SineTables::kRate ? tables.fiveToneTable(f) : nullptr;
        for (; n < slot_end; ++n) {
            buffer[n - first] = (table != nullptr && n < SineTables::kCheckedSamples)
                                    ? table[n % SineTables::kRate]
                                    : five_tone_sample(n, f, frame_rate);
        }
    }
    const std::int64_t last_slot = (end - 1) / length;
    return last_slot < 20;
}

void fill_double_tone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                      std::int32_t f1, std::int32_t f2, int frame_rate) {
    const SineTables& tables = SineTables::instance();
    const std::int64_t first = static_cast<std::int64_t>(buffers_filled) * samples;
    const std::int16_t* table =
        frame_rate == SineTables::kRate ? tables.doubleToneTable(f1, f2) : nullptr;
    for (int j = 0; j < samples; ++j) {
        const std::int64_t n = first + j;
        buffer[j] = (table != nullptr && n < SineTables::kCheckedSamples)
                        ? table[n % SineTables::kRate]
                        : double_tone_sample(n, f1, f2, frame_rate);
    }
}

}  // namespace marrekstal
