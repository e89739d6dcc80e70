// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/card_stream.h"

#include <algorithm>

namespace marrekstal {

CardStream::CardStream(std::shared_ptr<CardOutput> output) : output_(std::move(output)) {
    output_->attach(this);
}

CardStream::~CardStream() {
    // The card's clock runs a period ahead of what it hands out: what has sounded by the clock is
    // handed out first, so that a stream closed at its end is heard whole.
    output_->waitWhileOpen(
        kDrainLimit, [this] { return entries_.empty() || entries_.back().end() <= handed_out_; });
    output_->detach(this);
}

void CardStream::setNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(output_->mutex());
    handler_ = std::move(handler);
}

void CardStream::setStreamStartHook(StreamStartHook hook) {
    std::lock_guard lock(output_->mutex());
    stream_start_hook_ = std::move(hook);
}

void CardStream::notify(DeviceNotice notice) {
    if (handler_) {
        handler_(notice);
    }
}

std::string CardStream::failure() const {
    std::lock_guard lock(output_->mutex());
    return failure_;
}

bool CardStream::open(std::string& error) {
    return output_->wake(error, [this] { start(); });
}

void CardStream::start() {
    if (closing_) {
        // The previous stream still plays out ahead of this one; its close is complete for us.
        closing_ = false;
        notify(DeviceNotice::Closed);
    }
    for (Entry& entry : entries_) {
        entry.told = true;
    }
    open_ = true;
    next_is_first_ = true;
    failure_.clear();
    // The stream begins at the card's frame for this moment, but never over what still sounds.
    started_at_ = Clock::now();
    next_frame_ = std::max(output_->frameNow(), entries_.empty() ? 0 : entries_.back().end());
    started_frame_ = next_frame_;
    notify(DeviceNotice::Opened);
}

void CardStream::dropSounded() {
    while (!entries_.empty() && entries_.front().told && entries_.front().end() <= handed_out_) {
        entries_.pop_front();
    }
}

bool CardStream::allTold() const {
    return std::all_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.told; });
}

bool CardStream::queue(std::span<const std::int16_t> samples, std::string& error) {
    // The copy is made before taking the lock, so the audio thread never waits for it.
    Entry entry;
    entry.samples.assign(samples.begin(), samples.end());
    std::lock_guard lock(output_->mutex());
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (!open_) {
        error = "Audio device is not open";
        return false;
    }
    dropSounded();
    // A buffer that comes after its place was handed out begins with the first frame that was
    // not: the stream then sounds late rather than in part.
    entry.start = std::max(next_frame_, output_->framesHandedOut());
    next_frame_ = entry.end();
    entry.first_of_stream = next_is_first_;
    next_is_first_ = false;
    entries_.push_back(std::move(entry));
    output_->noticesChanged();
    return true;
}

void CardStream::reset() {
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(output_->mutex());
        // What would sound after this moment goes; the buffer sounding at it ends there. The
        // moment's frame is counted from the stream's own start: after the server has fallen
        // behind, the card's clock settles later a few seconds on, and a sound that spans that
        // would otherwise end early by as much as the server fell behind.
        // A buffer already told as sounded is kept whole: the steady clock and the card's
        // clock may part by a frame, and the console has counted on what it was told.
        const auto since = std::chrono::duration<double>(Clock::now() - started_at_).count();
        std::int64_t cut =
            std::max(started_frame_ + static_cast<std::int64_t>(since * CardOutput::kFrameRate),
                     output_->framesHandedOut());
        for (const Entry& entry : entries_) {
            if (entry.told) {
                cut = std::max(cut, entry.end());
            }
        }
        while (!entries_.empty() && entries_.back().start >= cut) {
            dropped.push_front(std::move(entries_.back()));
            entries_.pop_back();
        }
        if (!entries_.empty() && entries_.back().end() > cut) {
            // Shrinking frees nothing, so nothing is freed under the lock.
            entries_.back().samples.resize(static_cast<std::size_t>(cut - entries_.back().start));
        }
        for (Entry& entry : entries_) {
            entry.told = true;
        }
        next_is_first_ = false;
        if (closing_) {
            closing_ = false;
            notify(DeviceNotice::Closed);
        }
    }
    // `dropped` is freed here, on the console thread, outside the lock.
}

void CardStream::close() {
    std::lock_guard lock(output_->mutex());
    if (!open_) {
        return;
    }
    open_ = false;
    next_is_first_ = false;
    dropSounded();
    if (allTold()) {
        notify(DeviceNotice::Closed);
    } else {
        closing_ = true;
        output_->noticesChanged();
    }
}

bool CardStream::busy() const {
    return (open_ && failure_.empty()) || closing_ ||
           (!entries_.empty() && entries_.back().end() > handed_out_);
}

void CardStream::lost(const std::string& why) {
    // Freed on the output's own thread, which may block anyway.
    entries_.clear();
    if (!open_ && !closing_) {
        return;
    }
    if (closing_) {
        closing_ = false;
        notify(DeviceNotice::Closed);
        return;
    }
    failure_ = why;
    notify(DeviceNotice::Failed);
}

void CardStream::reach(std::int64_t frame) {
    for (Entry& entry : entries_) {
        if (entry.told) {
            continue;
        }
        if (entry.end() > frame) {
            break;
        }
        entry.told = true;
        notify(DeviceNotice::BufferDone);
    }
    if (closing_ && allTold()) {
        closing_ = false;
        notify(DeviceNotice::Closed);
    }
}

std::int64_t CardStream::nextNoticeFrame() const {
    for (const Entry& entry : entries_) {
        if (!entry.told) {
            return entry.end();
        }
    }
    return kNoFrame;
}

void CardStream::mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                         std::int64_t period_frame) {
    const std::int64_t last_frame = first_frame + static_cast<std::int64_t>(sum.size());
    for (const Entry& entry : entries_) {
        if (entry.end() <= first_frame) {
            continue;
        }
        if (entry.start >= last_frame) {
            break;
        }
        if (entry.first_of_stream && first_frame <= entry.start && stream_start_hook_) {
            stream_start_hook_(
                Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                    static_cast<double>(entry.start - period_frame) / CardOutput::kFrameRate)));
        }
        addOverlap(sum, first_frame, entry.samples, entry.start);
    }
    handed_out_ = last_frame;
}

CardStreamFactory::CardStreamFactory(std::shared_ptr<CardOutput> output)
    : output_(std::move(output)) {}

void CardStreamFactory::setStreamStartLog(StreamStartLog log) {
    std::lock_guard lock(log_->mutex);
    log_->log = std::move(log);
}

std::unique_ptr<SoundDevice> CardStreamFactory::makeDevice(const std::string& stream_name) {
    auto device = std::make_unique<CardStream>(output_);
    device->setStreamStartHook([shared = log_, stream_name](CardStream::Clock::time_point when) {
        std::lock_guard lock(shared->mutex);
        if (shared->log) {
            shared->log(stream_name, when);
        }
    });
    return device;
}

}  // namespace marrekstal
