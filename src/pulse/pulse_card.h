// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card through the sound server's own client library (libpulse), for PulseAudio and
// for PipeWire's PulseAudio server: one playback stream at the card's rate, fed on the
// library's threaded main loop as the server asks, holding only what the server needs ahead.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "card/sound_card.h"

namespace marrekstal {

// The stream hands the server 22050 Hz mono and lets it convert to the sink's own rate: the
// sound at a 22050 Hz sink stays sample for sample what the render writes, and the mixer and its
// clock stay one for every card. The server asks for a period at a time; what it holds is set
// as its whole latency (PA_STREAM_ADJUST_LATENCY), as a minimal client asks for its own.
class PulseCard : public SoundCard {
  public:
    // One request of the server, in frames at 22050 Hz (about 11.6 ms).
    static constexpr int kPeriod = 256;
    // The latency asked of the server, sink included, in frames (bench/NOTES.md).
    static constexpr int kHeldFrames = 3 * kPeriod;

    PulseCard() = default;
    ~PulseCard() override;
    PulseCard(const PulseCard&) = delete;
    PulseCard& operator=(const PulseCard&) = delete;

    int period() const override { return kPeriod; }
    bool open(int frame_rate, Fill fill, std::string& error) override;
    void close() override;
    bool lost() override { return lost_.load(); }
    const char* name() const override { return "pulse"; }

  private:
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void writable(pa_stream* stream, std::size_t bytes, void* self);
    // Within open(), on the main loop's lock: waits until the context, then the stream, is
    // ready; false with the server's text once it failed.
    bool connect(int frame_rate, std::string& error);
    std::string serverError() const;

    AudioThreadFill fill_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::atomic<bool> lost_{false};
};

}  // namespace marrekstal
