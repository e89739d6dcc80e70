// The clip player on the computer's sound output: one SDL2 device at 44100 Hz mono that plays
// one stored WAVE clip at a time in the background; a new clip cuts off the one sounding.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "signal/clip_player.h"

namespace marrekstal {

// The SDL device is opened by the first play() and stays open, playing silence between clips,
// for the player's whole life. Clips at 44100 Hz mono (the wake call, the hold, the radio sound)
// play sample for sample; any other 16-bit PCM format (the announcement at 22050 Hz) is
// converted to 44100 Hz mono by SDL's converter when it is started.
//
// Threads: the constructor, destructor and play() run on the console thread; the SDL callback on
// SDL's audio thread copies from the current clip under a brief lock and never allocates.
class SdlClipPlayer : public ClipPlayer {
  public:
    static constexpr int kFrameRate = 44100;
    static constexpr int kDevicePeriod = 512;
    static constexpr int kPreRollFrames = 2 * kDevicePeriod;

    SdlClipPlayer();
    ~SdlClipPlayer() override;
    SdlClipPlayer(const SdlClipPlayer&) = delete;
    SdlClipPlayer& operator=(const SdlClipPlayer&) = delete;

    // Returns at once. False when the image is not 16-bit PCM, or SDL cannot open the output
    // (the next play tries again).
    bool play(std::span<const std::uint8_t> wave_image) override;

  private:
    static void audioCallback(void* self, std::uint8_t* stream, int bytes);
    void fill(std::int16_t* out, int frames);
    bool openDevice();

    bool sdl_ready_ = false;
    std::uint32_t device_id_ = 0;

    std::mutex mutex_;
    std::unique_ptr<std::vector<std::int16_t>> current_;  // the clip sounding, at 44100 Hz mono
    std::size_t position_ = 0;
    int pre_roll_ = 0;
};

}  // namespace marrekstal
