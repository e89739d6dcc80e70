// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player on the computer's sound output: a channel of the one card output that plays
// one stored WAVE clip at a time in the background; a new clip cuts off the one sounding.
#pragma once

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <vector>

#include "card/card_output.h"
#include "card/mixer.h"
#include "signal/clip_player.h"

namespace marrekstal {

// Clips play at the card's 22050 Hz, converted once by the code that the render tool uses, so
// that the speaker gets what the render writes, sample for sample. The stored clips are converted
// while the program starts; the converted samples of the last few other images are kept.
//
// Threads: the constructor, destructor and play() run on the console thread; the mixer calls
// the channel on the card's audio thread under the output's lock and never allocates there.
class CardClipPlayer : public ClipPlayer, private MixerChannel {
  public:
    explicit CardClipPlayer(std::shared_ptr<CardOutput> output);
    ~CardClipPlayer() override;
    CardClipPlayer(const CardClipPlayer&) = delete;
    CardClipPlayer& operator=(const CardClipPlayer&) = delete;

    // Returns at once. False when the image is no mono 16-bit PCM at 22050 or 44100 Hz, or the
    // sound output cannot open (the next play tries again). The clip begins at the card's frame
    // for the moment play() was called, even when its samples took a moment to be ready.
    bool play(std::span<const std::uint8_t> wave_image) override;

  private:
    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
    Samples prepared(std::span<const std::uint8_t> wave_image);

    void mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                 std::int64_t period_frame) override;
    bool busy() const override;
    std::int64_t endFrame() const override {
        return std::max(current_.samples ? current_.end : 0, cut_off_.samples ? cut_off_.end : 0);
    }
    void lost(const std::string& why) override;

    std::shared_ptr<CardOutput> output_;

    // Other images already converted, newest last; an image is known again by its place, its
    // size and a hash of its bytes. Console thread only.
    struct Prepared {
        const std::uint8_t* data;
        std::size_t size;
        std::uint64_t hash;
        Samples samples;
    };
    static constexpr std::size_t kPreparedKept = 4;
    std::vector<Prepared> prepared_;
    // The stored clips, built into the program and so known by their place alone, converted one
    // after the other on a thread of their own from the start, the wake call first: a clip asked
    // for meanwhile waits for its own conversion only. Null where a clip did not convert.
    struct Stored {
        const std::uint8_t* data;
        std::size_t size;
        std::shared_future<Samples> samples;
    };
    std::vector<Stored> stored_;
    std::future<void> loading_;  // its end is waited for when the player goes

    // Guarded by the output's lock. A clip begins at the card's frame for the moment it was
    // started; the one it cuts off sounds up to there.
    struct Sounding {
        Samples samples;
        std::int64_t start = 0;
        std::int64_t end = 0;  // past its last frame that sounds
    };
    void mixOne(const Sounding& clip, std::span<std::int32_t> sum, std::int64_t first_frame);
    Sounding current_;
    Sounding cut_off_;
    std::int64_t handed_out_ = 0;  // the card has taken every frame before it
};

}  // namespace marrekstal
