#include "signal/synthesizers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
        kSineAmplitude *
        std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f1)) / rate);
    const long double b =
        kSineAmplitude *
        std::sin((static_cast<long double>(n) * two_pi * static_cast<long double>(f2)) / rate);
    return static_cast<std::int16_t>(std::nearbyintl(a + b));
}

const SineTables& SineTables::instance() {
    static const SineTables tables;
    return tables;
}

namespace {
std::int64_t period_of(std::int32_t f) {
    return f == 0 ? 1
                  : SineTables::kRate /
                        std::gcd(static_cast<std::int64_t>(f), std::int64_t{SineTables::kRate});
}
}  // namespace

SineTables::SineTables() {
    for (const auto* set : {&kZveiFrequencies, &kCcirFrequencies}) {
        for (const std::int32_t f : *set) {
            auto entry = std::make_unique<Entry>();
            entry->f1 = f;
            entry->length = period_of(f);
            five_.push_back(std::move(entry));
        }
    }
    for (const DoubleToneProgram& program : kDoubleTonePrograms) {
        auto entry = std::make_unique<Entry>();
        entry->f1 = program.f1;
        entry->f2 = program.f2;
        entry->pair = true;
        entry->length = std::lcm(period_of(program.f1), period_of(program.f2));
        double_.push_back(std::move(entry));
    }
}

SineTables::Period SineTables::period(const Entry& e) {
    std::call_once(e.built, [&e] {
        e.samples.resize(static_cast<std::size_t>(e.length));
        for (std::int64_t n = 0; n < e.length; ++n) {
            e.samples[static_cast<std::size_t>(n)] = e.pair
                                                         ? double_tone_sample(n, e.f1, e.f2, kRate)
                                                         : five_tone_sample(n, e.f1, kRate);
        }
    });
    return Period{e.samples.data(), e.length};
}

SineTables::Period SineTables::fiveTone(std::int32_t f) const {
    for (const auto& e : five_) {
        if (e->f1 == f) {
            return period(*e);
        }
    }
    return {};
}

SineTables::Period SineTables::doubleTone(std::int32_t f1, std::int32_t f2) const {
    for (const auto& e : double_) {
        if (e->f1 == f1 && e->f2 == f2) {
            return period(*e);
        }
    }
    return {};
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
        if (!slot_sounds(slot)) {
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
                buffer[n - first] = five_tone_sample(n, f, frame_rate);
            }
        }
    }
    const std::int64_t last_slot = (end - 1) / length;
    return last_slot < 20;
}

void fill_double_tone(std::int16_t* buffer, int samples, std::int32_t buffers_filled,
                      std::int32_t f1, std::int32_t f2, int frame_rate) {
    const SineTables& tables = SineTables::instance();
    const std::int64_t first = static_cast<std::int64_t>(buffers_filled) * samples;
    const SineTables::Period period =
        frame_rate == SineTables::kRate ? tables.doubleTone(f1, f2) : SineTables::Period{};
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
        buffer[j] = double_tone_sample(first + j, f1, f2, frame_rate);
    }
}

}  // namespace marrekstal
