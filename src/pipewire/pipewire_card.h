// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card as a stream of PipeWire's own: filled on the graph's real-time thread in each
// of its cycles, so that no ordinary thread of a server (PipeWire's PulseAudio server feeds its
// streams from one) stands between the card and the sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "card/sound_card.h"

struct pw_thread_loop;
struct pw_stream;

namespace marrekstal {

// The stream plays 22050 Hz mono and lets the graph convert to its own rate, as the PulseAudio
// card does; the graph asks for what one of its cycles takes.
class PipeWireCard : public SoundCard {
  public:
    // The graph's cycle the stream asks for, in frames at 22050 Hz (about 5.8 ms); the graph
    // may run a longer one for another stream's sake, and each fill is what a cycle asks.
    static constexpr int kPeriod = 128;
    // A sound started now begins past what the graph holds: this cycle and the next.
    static constexpr int kLead = 2 * kPeriod;

    PipeWireCard() = default;
    ~PipeWireCard() override;
    PipeWireCard(const PipeWireCard&) = delete;
    PipeWireCard& operator=(const PipeWireCard&) = delete;

    int period() const override { return kPeriod; }
    int leadFrames() const override { return kLead; }
    bool open(int frame_rate, Fill fill, std::string& error) override;
    void close() override;
    bool lost() override { return lost_.load(); }
    const char* name() const override { return "pipewire"; }

    // Whether a PipeWire server of this user is there to be asked (its socket exists).
    static bool serverRuns();

    // For the stream's callbacks.
    void changed(int state, const char* error);
    void process();

  private:
    AudioThreadFill fill_;
    pw_thread_loop* loop_ = nullptr;
    pw_stream* stream_ = nullptr;
    int state_ = 0;
    std::string error_;
    std::atomic<bool> lost_{false};
};

}  // namespace marrekstal
