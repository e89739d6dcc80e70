// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/card_clip_player.h"

#include <algorithm>

#include "signal/clip_player.h"

#include "signal/mixdown.h"

namespace marrekstal {

namespace {

// FNV-1a over the image: cheap next to converting it, and enough to tell two images apart.
std::uint64_t imageHash(std::span<const std::uint8_t> image) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::uint8_t b : image) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

}  // namespace

CardClipPlayer::CardClipPlayer(std::shared_ptr<CardOutput> output) : output_(std::move(output)) {
    output_->attach(this);
    // The stored clips are converted once, while the program starts, so that neither the start
    // nor the first wake call waits for the filter.
    std::vector<std::span<const std::uint8_t>> images;
    std::vector<std::promise<Samples>> converted;
    for (const char* name : {"weck", "stille", "eins", "funk"}) {
        if (const auto image = findClip(name)) {
            images.push_back(*image);
            converted.emplace_back();
            stored_.push_back(
                {image->data(), image->size(), converted.back().get_future().share()});
        }
    }
    loading_ = std::async(std::launch::async, [images = std::move(images),
                                               converted = std::move(converted)]() mutable {
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto samples = clipAtTrackRate(images[i]);
            converted[i].set_value(
                samples ? std::make_shared<const std::vector<std::int16_t>>(std::move(*samples))
                        : nullptr);
        }
    });
}

CardClipPlayer::~CardClipPlayer() {
    output_->detach(this);
}

CardClipPlayer::Samples CardClipPlayer::prepared(std::span<const std::uint8_t> wave_image) {
    for (const Stored& s : stored_) {
        if (s.data == wave_image.data() && s.size == wave_image.size()) {
            return s.samples.get();
        }
    }
    const std::uint64_t hash = imageHash(wave_image);
    for (const Prepared& p : prepared_) {
        if (p.data == wave_image.data() && p.size == wave_image.size() && p.hash == hash) {
            return p.samples;
        }
    }
    std::optional<std::vector<std::int16_t>> samples = clipAtTrackRate(wave_image);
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

bool CardClipPlayer::play(std::span<const std::uint8_t> wave_image) {
    // The console's moment for the clip is now, not when its samples are ready: the card's
    // frames lie up to a period ahead, so a wait that ends before the card takes its next
    // period is not heard.
    const CardOutput::Clock::time_point asked = CardOutput::Clock::now();
    Samples next = prepared(wave_image);
    if (!next) {
        return false;
    }
    const auto length = static_cast<std::int64_t>(next->size());
    Samples gone;
    std::string ignored;
    const bool started = output_->wake(ignored, [&] {
        const std::int64_t start = output_->frameAt(asked);
        gone = std::move(cut_off_.samples);
        cut_off_ = std::move(current_);
        cut_off_.end = std::min(cut_off_.end, start);
        current_ = {std::move(next), start, start + length};
    });
    // `gone` may be the last hold on a clip's samples: they are freed here, outside the lock.
    return started;
}

bool CardClipPlayer::busy() const {
    return current_.samples != nullptr && handed_out_ < current_.end;
}

void CardClipPlayer::lost(const std::string& /*why*/) {
    // A clip is never reported on; it just ends. Its samples are let go by the next play(), on
    // the console thread.
    current_.end = std::min(current_.end, handed_out_);
    cut_off_.end = std::min(cut_off_.end, handed_out_);
}

void CardClipPlayer::mixOne(const Sounding& clip, std::span<std::int32_t> sum,
                            std::int64_t first_frame) {
    if (!clip.samples) {
        return;
    }
    // A clip cut off sounds only up to its end.
    const auto sounding = std::max<std::int64_t>(0, clip.end - clip.start);
    addOverlap(
        sum, first_frame,
        std::span<const std::int16_t>(*clip.samples).first(static_cast<std::size_t>(sounding)),
        clip.start);
}

void CardClipPlayer::mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                             std::int64_t /*period_frame*/) {
    mixOne(cut_off_, sum, first_frame);
    mixOne(current_, sum, first_frame);
    handed_out_ = first_frame + static_cast<std::int64_t>(sum.size());
}

}  // namespace marrekstal
