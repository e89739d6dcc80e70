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

// The SDL device is opened when the player is made (or, should that fail, by the next play()) and
// stays open, playing silence between clips, for the player's whole life, so that a clip starts
// within one device period. Clips at 44100 Hz mono (the wake call, the hold, the radio sound)
// play sample for sample; any other 16-bit PCM format (the announcement at 22050 Hz) is
// converted to 44100 Hz mono by SDL's converter. The converted samples of the last few images
// are kept, so that the speak key does not wait for the converter each time.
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

    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
    Samples prepared(std::span<const std::uint8_t> wave_image);

    bool sdl_ready_ = false;
    std::uint32_t device_id_ = 0;

    // Images already turned into device samples, newest last; an image is known again by its
    // place, its size and a hash of its bytes. Console thread only.
    struct Prepared {
        const std::uint8_t* data;
        std::size_t size;
        std::uint64_t hash;
        Samples samples;
    };
    static constexpr std::size_t kPreparedKept = 4;
    std::vector<Prepared> prepared_;

    std::mutex mutex_;
    Samples current_;  // the clip sounding, at 44100 Hz mono
    std::size_t position_ = 0;
    int pre_roll_ = 0;
};

}  // namespace marrekstal
