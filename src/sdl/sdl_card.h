// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card through SDL2: the card where no sound server's own library is at hand (Windows,
// or a system without PulseAudio), and the disk driver's card in the tests.
#pragma once

#include <cstdint>

#include "card/sound_card.h"

namespace marrekstal {

class SdlCard : public SoundCard {
  public:
    // SDL's period in frames at 22050 Hz. SDL's PulseAudio driver asks the server to hold one
    // period and writes the next as the server takes room for it, so the period is both how
    // long a new sound waits at the server and what carries the sound over a moment in which
    // the audio thread or the server does not run (bench/NOTES.md has the measurements).
    static constexpr int kPeriod = 1024;

    SdlCard() = default;
    ~SdlCard() override;
    SdlCard(const SdlCard&) = delete;
    SdlCard& operator=(const SdlCard&) = delete;

    int period() const override { return kPeriod; }
    bool open(int frame_rate, Fill fill, std::string& error) override;
    void close() override;
    bool lost() override;
    const char* name() const override { return "sdl"; }

  private:
    static void audioCallback(void* self, std::uint8_t* stream, int bytes);

    AudioThreadFill fill_;
    std::uint32_t device_id_ = 0;
    bool sdl_ready_ = false;
};

}  // namespace marrekstal
