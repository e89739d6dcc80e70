#include "sdl/sdl_clip_player.h"

#include <algorithm>

#include "signal/clip_player.h"

#include "signal/mixdown.h"

namespace marrekstal {

namespace {

// FNV-1a over the image: cheap next to converting it, and enough to tell two images apart.
std::uint64_t image_hash(std::span<const std::uint8_t> image) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::uint8_t b : image) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

}  // namespace

SdlClipPlayer::SdlClipPlayer(std::shared_ptr<SdlOutput> output) : output_(std::move(output)) {
    output_->attach(this);
    // The stored clips are converted once, while the program starts, so that neither the start
    // nor the first wake call waits for the filter.
    loading_ = std::async(std::launch::async, [] {
        std::vector<Prepared> loaded;
        for (const char* name : {"weck", "stille", "eins", "funk"}) {
            const auto image = find_clip(name);
            if (!image) {
                continue;
            }
            auto samples = clip_at_track_rate(*image);
            if (samples) {
                loaded.push_back(
                    {image->data(), image->size(), image_hash(*image),
                     std::make_shared<const std::vector<std::int16_t>>(std::move(*samples))});
            }
        }
        return loaded;
    });
}

SdlClipPlayer::~SdlClipPlayer() {
    output_->detach(this);
}

SdlClipPlayer::Samples SdlClipPlayer::prepared(std::span<const std::uint8_t> wave_image) {
    if (loading_.valid()) {
        stored_ = loading_.get();
    }
    const std::uint64_t hash = image_hash(wave_image);
    for (const Prepared& p : stored_) {
        if (p.data == wave_image.data() && p.size == wave_image.size() && p.hash == hash) {
            return p.samples;
        }
    }
    for (const Prepared& p : prepared_) {
        if (p.data == wave_image.data() && p.size == wave_image.size() && p.hash == hash) {
            return p.samples;
        }
    }
    std::optional<std::vector<std::int16_t>> samples = clip_at_track_rate(wave_image);
    if (!samples) {
        return nullptr;
    }
    auto made = std::make_shared<const std::vector<std::int16_t>>(std::move(*samples));
    if (prepared_.size() == kPreparedKept) {
        prepared_.erase(prepared_.begin());
    }
    prepared_.push_back({wave_image.data(), wave_image.size(), hash, made});
    return made;
}

bool SdlClipPlayer::play(std::span<const std::uint8_t> wave_image) {
    Samples next = prepared(wave_image);
    if (!next) {
        return false;
    }
    std::string ignored;
    {
        const std::unique_lock lock = output_->wake(ignored);
        if (!lock.owns_lock()) {
            return false;
        }
        current_.swap(next);
        position_ = 0;
        end_frame_ = -1;
        heard_ = false;
    }
    // `next` now holds the clip that was cut off; should it be the last hold on its samples,
    // they are freed here, outside the lock.
    return true;
}

bool SdlClipPlayer::busy() const {
    return current_ != nullptr && !heard_;
}

void SdlClipPlayer::lost(const std::string& /*why*/) {
    // A clip is never reported on; it just ends.
    heard_ = true;
}

void SdlClipPlayer::mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                            std::int64_t /*period_frame*/, std::int64_t heard_frame) {
    if (!current_ || heard_) {
        return;
    }
    if (position_ < current_->size()) {
        const std::size_t n = std::min(sum.size(), current_->size() - position_);
        const std::int16_t* from = current_->data() + position_;
        for (std::size_t i = 0; i < n; ++i) {
            sum[i] += from[i];
        }
        position_ += n;
        if (position_ == current_->size()) {
            end_frame_ = first_frame + static_cast<std::int64_t>(n);
        }
    } else if (end_frame_ >= 0 && end_frame_ <= heard_frame) {
        // Heard to its end: the card may rest. The samples are let go by the next play(), on the
        // console thread.
        heard_ = true;
    }
}

}  // namespace marrekstal
