/*
 * Holds a stream's buffers until the mixer has taken them and the card has played them, and
 * reports each stage as a notice. Samples enter through queue(), which needs an earlier open();
 * mixInto() adds them to the period's sum and later marks them done. The console's calls and the
 * mixer's share the deque and its two indexes under the output's lock. The factory puts its
 * devices on one output.
 */
#include "sdl/sdl_sound_device.h"

#include <algorithm>

namespace marrekstal {

// Attached in the body, when the members are already initialised, since the mixer may call the
// channel from then on.
SdlSoundDevice::SdlSoundDevice(std::shared_ptr<SdlOutput> output) : output_(std::move(output)) {
    output_->attach(this);
}

SdlSoundDevice::~SdlSoundDevice() {
    output_->detach(this);
}

void SdlSoundDevice::setNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(output_->mutex());
    handler_ = std::move(handler);
}

void SdlSoundDevice::setStreamStartHook(StreamStartHook hook) {
    std::lock_guard lock(output_->mutex());
    stream_start_hook_ = std::move(hook);
}

void SdlSoundDevice::notify(DeviceNotice notice) {
    if (handler_) {
        handler_(notice);
    }
}

std::string SdlSoundDevice::failure() const {
    std::lock_guard lock(output_->mutex());
    return failure_;
}

bool SdlSoundDevice::open(std::string& error) {
    const std::unique_lock lock = output_->wake(error);
    if (!lock.owns_lock()) {
        return false;
    }
    if (closing_) {
        // The previous stream still plays out ahead of this one; its close is complete for us.
        closing_ = false;
        notify(DeviceNotice::Closed);
    }
    open_ = true;
    next_is_first_ = true;
    // Only a new open clears the failure; reset() and close() leave it, so queue() goes on
    // refusing until then.
    failure_.clear();
    notify(DeviceNotice::Opened);
    return true;
}

// Frees reported entries on the console thread, not in the audio callback. Both indexes move with
// the front: with done 2 and play 3 of five entries, three stay, with done 0 and play 1.
void SdlSoundDevice::dropReported() {
    while (done_index_ > 0) {
        entries_.pop_front();
        --done_index_;
        --play_index_;
    }
}

bool SdlSoundDevice::queue(std::span<const std::int16_t> samples, std::string& error) {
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
    dropReported();
    entry.first_of_stream = next_is_first_;
    next_is_first_ = false;
    entries_.push_back(std::move(entry));
    return true;
}

void SdlSoundDevice::reset() {
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(output_->mutex());
        // The dropped buffers get no BufferDone. The channel stays open, but what is queued next
        // does not count as the start of a stream.
        dropped.swap(entries_);
        done_index_ = 0;
        play_index_ = 0;
        next_is_first_ = false;
        if (closing_) {
            closing_ = false;
            notify(DeviceNotice::Closed);
        }
    }
    // `dropped` is freed here, on the console thread, outside the lock.
}

void SdlSoundDevice::close() {
    std::lock_guard lock(output_->mutex());
    if (!open_) {
        return;
    }
    open_ = false;
    next_is_first_ = false;
    dropReported();
    // What is left may be fully read yet not heard, so Closed then waits for mixInto().
    if (entries_.empty()) {
        notify(DeviceNotice::Closed);
    } else {
        closing_ = true;
    }
}

bool SdlSoundDevice::busy() const {
    // An open channel is busy even with nothing queued; a failed one is not.
    return (open_ && failure_.empty()) || closing_;
}

void SdlSoundDevice::lost(const std::string& why) {
    if (!open_ && !closing_) {
        return;
    }
    // Freed on the output's own thread, which may block anyway.
    entries_.clear();
    done_index_ = 0;
    play_index_ = 0;
    // The console has already closed this stream, so it gets its Closed and no failure.
    if (closing_) {
        closing_ = false;
        notify(DeviceNotice::Closed);
        return;
    }
    failure_ = why;
    notify(DeviceNotice::Failed);
}

void SdlSoundDevice::mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                             std::int64_t period_frame, std::int64_t heard_frame) {
    while (done_index_ < play_index_ && entries_[done_index_].end_frame <= heard_frame) {
        ++done_index_;
        notify(DeviceNotice::BufferDone);
    }
    // Checked after the loop above, so Closed follows the last BufferDone.
    if (closing_ && done_index_ == entries_.size()) {
        closing_ = false;
        notify(DeviceNotice::Closed);
    }
    std::size_t at = 0;
    while (at < sum.size() && play_index_ < entries_.size()) {
        Entry& entry = entries_[play_index_];
        if (entry.first_of_stream && entry.read == 0 && !entry.samples.empty() &&
            stream_start_hook_) {
            const std::int64_t place = first_frame + static_cast<std::int64_t>(at) - period_frame;
            stream_start_hook_(
                Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                    static_cast<double>(place) / SdlOutput::kFrameRate)));
        }
        // With 300 places free and 500 samples unread, 300 go now and 200 in the next call. An
        // empty entry gives 0 and is passed at once.
        const std::size_t n = std::min(sum.size() - at, entry.samples.size() - entry.read);
        for (std::size_t i = 0; i < n; ++i) {
            sum[at + i] += entry.samples[entry.read + i];
        }
        entry.read += n;
        at += n;
        if (entry.read == entry.samples.size()) {
            // Starting at frame 1000 and ending at place 300 gives 1300: done once heard_frame
            // reaches 1300.
            entry.end_frame = first_frame + static_cast<std::int64_t>(at);
            ++play_index_;
        }
    }
}

SdlSoundDeviceFactory::SdlSoundDeviceFactory() : output_(std::make_shared<SdlOutput>()) {}

void SdlSoundDeviceFactory::setStreamStartLog(StreamStartLog log) {
    std::lock_guard lock(log_->mutex);
    log_->log = std::move(log);
}

std::unique_ptr<SoundDevice> SdlSoundDeviceFactory::makeDevice(const std::string& stream_name) {
    auto device = std::make_unique<SdlSoundDevice>(output_);
    // The hook owns a share of the log, not a pointer to the factory, so it stays valid if the
    // factory goes first.
    device->setStreamStartHook(
        [shared = log_, stream_name](SdlSoundDevice::Clock::time_point when) {
            std::lock_guard lock(shared->mutex);
            if (shared->log) {
                shared->log(stream_name, when);
            }
        });
    return device;
}

}  // namespace marrekstal
