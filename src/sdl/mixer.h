// The sound card's mixer: every channel (the two streams, the clips) adds its samples for one
// device period, and the sum is saturated to 16 bits; a channel sounding alone passes unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marrekstal {

// One source of sound on the card. Every method is called under the output's lock: mixInto on
// the audio thread, lost on the output's own thread.
class MixerChannel {
  public:
    virtual ~MixerChannel() = default;
    // Adds the channel's next samples to `sum`, whose first sample is device frame
    // `first_frame`, in the device period that starts at `period_frame`. Every frame before
    // `heard_frame` has sounded, as near as can be known.
    virtual void mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                         std::int64_t period_frame, std::int64_t heard_frame) = 0;
    // Whether the channel plays, or waits for what it handed over to sound.
    virtual bool busy() const = 0;
    // The card has failed (`why` says how): what the channel holds is gone.
    virtual void lost(const std::string& why) = 0;
};

class Mixer {
  public:
    // Summed in pieces of this many frames, so that mixing never allocates.
    static constexpr int kPiece = 512;

    void attach(MixerChannel* channel);
    void detach(MixerChannel* channel);

    // `frames` of silence come first (the pre-roll of a freshly opened card).
    void preRoll(int frames) { pre_roll_ = frames; }
    // How many frames handed out the server holds before they sound.
    void setHeldAhead(int frames) { held_ahead_ = frames; }

    // One device period into `out`.
    void mix(std::int16_t* out, int frames);
    // Frames handed out since the mixer was made.
    std::int64_t frames() const { return frames_; }
    bool busy() const;
    void lose(const std::string& why);

  private:
    std::vector<MixerChannel*> channels_;
    std::int64_t frames_ = 0;
    int pre_roll_ = 0;
    int held_ahead_ = 0;
};

}  // namespace marrekstal
