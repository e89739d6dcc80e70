// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/mixdown.h"

#include <algorithm>
#include <cmath>

#include "signal/synthesizers.h"
#include "signal/wav.h"

namespace marrekstal {

namespace {

constexpr int kTrackRate = SoundDevice::kFrameRate;
constexpr double kPiD = static_cast<double>(kPi);
constexpr Ticks kTicksPerTrackSample = kTicksPerSecond / kTrackRate;

std::vector<double> lowPassTaps() {
    constexpr int kTaps = 127;
    // A 22050 Hz track holds nothing above 11025 Hz. The cut-off lies a little below that, since
    // higher tones would fold back as false ones once every second sample is dropped.
    constexpr double kCutoff = 10500.0 / 44100.0;  // in cycles per input sample
    std::vector<double> taps(kTaps);
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
        const double m = i - (kTaps - 1) / 2.0;
        // In the middle, at i = 63, the quotient would be 0 / 0; 2 x kCutoff is its limit there.
        const double sinc = m == 0 ? 2 * kCutoff : std::sin(2 * kPiD * kCutoff * m) / (kPiD * m);
        const double window = 0.42 - 0.5 * std::cos(2 * kPiD * i / (kTaps - 1)) +
                              0.08 * std::cos(4 * kPiD * i / (kTaps - 1));
        taps[static_cast<std::size_t>(i)] = sinc * window;
        sum += taps[static_cast<std::size_t>(i)];
    }
    // With the taps adding up to 1, a steady level of 1000 stays 1000 away from the clip's ends.
    for (double& t : taps) t /= sum;
    return taps;
}

std::int16_t saturate(double v) {
    // The clamp must come before the cast, because converting a double outside the 16-bit range is
    // undefined.
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

}  // namespace

std::vector<std::int16_t> halveRate(const std::vector<std::int16_t>& samples) {
    static const std::vector<double> taps = lowPassTaps();
    const int half = static_cast<int>(taps.size() / 2);
    std::vector<std::int16_t> out(samples.size() / 2);
    const auto size = static_cast<std::int64_t>(samples.size());
    const int n_taps = static_cast<int>(taps.size());
    // Four outputs at a time inside the clip: each sum still runs over the taps in their order,
    // so every sample is the one a sum of its own gives, but the four do not wait on each
    // other. The clips are converted while the program starts, beside the panel's making.
    constexpr int kLanes = 4;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::int64_t first = static_cast<std::int64_t>(2 * k) - half;
        if (first >= 0 && first + n_taps + 2 * (kLanes - 1) <= size && k + kLanes <= out.size()) {
            const std::int16_t* from = samples.data() + first;
            double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            for (int i = 0; i < n_taps; ++i) {
                const double t = taps[static_cast<std::size_t>(i)];
                a0 += t * from[i];
                a1 += t * from[i + 2];
                a2 += t * from[i + 4];
                a3 += t * from[i + 6];
            }
            out[k] = saturate(a0);
            out[k + 1] = saturate(a1);
            out[k + 2] = saturate(a2);
            out[k + 3] = saturate(a3);
            k += kLanes - 1;
            continue;
        }
        double acc = 0;
        if (first >= 0 && first + n_taps <= size) {
            // Inside the clip: the same sum in the same order, without the edge checks.
            const std::int16_t* from = samples.data() + first;
            for (int i = 0; i < n_taps; ++i) {
                acc += taps[static_cast<std::size_t>(i)] * from[i];
            }
        } else {
            for (int i = 0; i < n_taps; ++i) {
                const std::int64_t at = first + i;
                if (at >= 0 && at < size) {
                    acc +=
                        taps[static_cast<std::size_t>(i)] * samples[static_cast<std::size_t>(at)];
                }
            }
        }
        out[k] = saturate(acc);
    }
    return out;
}

std::optional<std::vector<std::int16_t>> clipAtTrackRate(std::span<const std::uint8_t> image) {
    std::optional<WavData> wav = parseWav(image);
    if (!wav || wav->channels != 1) {
        return std::nullopt;
    }
    if (wav->rate == kTrackRate) {
        return std::move(wav->samples);
    }
    if (wav->rate == 2 * kTrackRate) {
        return halveRate(wav->samples);
    }
    return std::nullopt;
}

std::vector<std::int16_t> mixDown(const std::vector<const std::vector<PlayedRun>*>& streams,
                                  const std::vector<VirtualClipPlayer::Started>& clips, Ticks from,
                                  Ticks until) {
    const std::size_t length =
        until > from ? static_cast<std::size_t>((until - from) / kTicksPerTrackSample) : 0;
    // Every sound is whole 16-bit samples, so the sums are exact in 32 bits.
    std::vector<std::int32_t> track(length, 0);
    const auto add = [&](Ticks start, const std::vector<std::int16_t>& samples, Ticks stop) {
        // The track sample nearest to the sound's start; whole samples from there on, as long
        // as they start before `stop`.
        const std::int64_t first = static_cast<std::int64_t>(
            std::llround(static_cast<double>(start - from) / kTicksPerTrackSample));
        std::int64_t count = static_cast<std::int64_t>(samples.size());
        if (stop <= start) {
            count = 0;
        } else {
            // Rounded up, because a sample counts if it starts before the stop: a stop 2.5 samples
            // after the start lets samples 0, 1 and 2 sound.
            count =
                std::min(count, (stop - start + kTicksPerTrackSample - 1) / kTicksPerTrackSample);
        }
        // A sound that began before the track has a negative `first`: at -3 its samples 0 to 2 are
        // skipped and sample 3 lands on track[0]. One that begins past the track's end gets an
        // empty loop.
        const std::int64_t begin = std::max<std::int64_t>(0, -first);
        const std::int64_t end = std::min(count, static_cast<std::int64_t>(length) - first);
        for (std::int64_t i = begin; i < end; ++i) {
            track[static_cast<std::size_t>(first + i)] += samples[static_cast<std::size_t>(i)];
        }
    };
    for (const auto* runs : streams) {
        for (const PlayedRun& run : *runs) {
            add(run.start, run.rate == kTrackRate ? run.samples : halveRate(run.samples), until);
        }
    }
    for (std::size_t c = 0; c < clips.size(); ++c) {
        const auto samples = clipAtTrackRate(clips[c].image);
        // A clip that cannot be converted adds nothing, yet its start still cuts off the clip
        // before it.
        if (!samples) {
            continue;
        }
        // This needs the clips in order of their start times.
        const Ticks stop = c + 1 < clips.size() ? std::min(clips[c + 1].at, until) : until;
        add(clips[c].at, *samples, stop);
    }
    std::vector<std::int16_t> out(length);
    // Clamping only now keeps the result independent of the order of adding: 30000 + 10000 - 10000
    // gives 30000, where a clamp at each step would give 22767.
    std::transform(track.begin(), track.end(), out.begin(), [](std::int32_t v) {
        return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    });
    return out;
}

}  // namespace marrekstal
