// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/synthesizers.h"

#include <algorithm>
#include <cmath>

namespace marrekstal {

const SineTables& SineTables::instance() {
    static const SineTables tables;
    return tables;
}

namespace {
// One period of every tone of the tone systems and of every siren program, computed by the formula
// when the program was built: kStoredFive and kStoredPairs.
#include "sine_periods.inc"
}  // namespace

SineTables::SineTables() = default;

SineTables::Period SineTables::fiveTone(std::int32_t f) const {
    // An empty period, with null samples, tells the caller to use the formula.
    for (const StoredPeriod& e : kStoredFive) {
        if (e.f1 == f) {
            return Period{e.samples, e.length};
        }
    }
    return {};
}

SineTables::Period SineTables::doubleTone(std::int32_t f1, std::int32_t f2) const {
    for (const StoredPeriod& e : kStoredPairs) {
        // The order of the pair counts: an entry for f1, f2 does not answer for f2, f1.
        if (e.f1 == f1 && e.f2 == f2) {
            return Period{e.samples, e.length};
        }
    }
    return {};
}

bool fillFiveTone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                  const std::array<std::int32_t, kToneSlots>& tonfolge, const ToneSystem& system,
                  int frame_rate) {
    const SineTables& tables = SineTables::instance();
    const std::int64_t first = static_cast<std::int64_t>(buffers_filled) * samples;
    const std::int64_t length = slotLength(system, frame_rate);
    // Walk slot by slot so that the table of each slot's frequency is looked up once.
    std::int64_t n = first;
    const std::int64_t end = first + samples;
    while (n < end) {
        const std::int64_t slot = n / length;
        const std::int64_t slot_end = std::min(end, (slot + 1) * length);
        if (!slotSounds(slot)) {
            for (; n < slot_end; ++n) {
                buffer[n - first] = 0;
            }
            continue;
        }
        const std::int32_t f = tonfolge[static_cast<std::size_t>(slot)];
        const SineTables::Period period =
            frame_rate == SineTables::kRate ? tables.fiveTone(f) : SineTables::Period{};
        if (period.samples != nullptr && slot_end <= SineTables::kCheckedSamples) {
            // Walk the period with a running index: no division per sample.
            std::int64_t at = n % period.length;
            for (; n < slot_end; ++n) {
                buffer[n - first] = period.samples[at];
                if (++at == period.length)
                    at = 0;
            }
        } else {
            for (; n < slot_end; ++n) {
                buffer[n - first] = fiveToneSample(n, f, frame_rate);
            }
        }
    }
    const std::int64_t last_slot = (end - 1) / length;
    const std::int64_t second_call_end = (kSecondCallSlot + 5) * length;
    return last_slot < 20 || first < second_call_end;
}

void fillDoubleTone(std::int16_t* buffer, int samples, std::int32_t buffers_filled, std::int32_t f1,
                    std::int32_t f2, int frame_rate) {
    const SineTables& tables = SineTables::instance();
    const std::int64_t first = static_cast<std::int64_t>(buffers_filled) * samples;
    const SineTables::Period period =
        frame_rate == SineTables::kRate ? tables.doubleTone(f1, f2) : SineTables::Period{};
    // Decided for the whole buffer: with 4096 samples, buffer 106 ends at 438272 and may use the
    // table, while buffer 107 would pass 441000 and is computed.
    if (period.samples != nullptr && first + samples <= SineTables::kCheckedSamples) {
        std::int64_t at = first % period.length;
        for (int j = 0; j < samples; ++j) {
            buffer[j] = period.samples[at];
            if (++at == period.length)
                at = 0;
        }
        return;
    }
    for (int j = 0; j < samples; ++j) {
        buffer[j] = doubleToneSample(first + j, f1, f2, frame_rate);
    }
}

}  // namespace marrekstal
