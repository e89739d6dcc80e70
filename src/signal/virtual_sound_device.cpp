// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/virtual_sound_device.h"

#include <algorithm>

namespace marrekstal {

// Simulates sound output on the scheduler's virtual clock: queue() places each buffer on a
// timeline kept by cursor_ and records it in played_, and notices reach the handler through
// scheduled callbacks. reset() cuts that record at the present moment and makes outstanding buffer
// notices stale, which loseOutput() builds on before it reports a failure. The factory keeps a
// plain pointer to each device it hands out, so that its record can be looked up by stream name.
VirtualSoundDevice::~VirtualSoundDevice() {
    pending_.end();
}

void VirtualSoundDevice::notify(DeviceNotice notice) {
    if (handler_) {
        handler_(notice);
    }
}

bool VirtualSoundDevice::open(std::string& error) {
    // A count of 2 refuses two opens and the second clears the text; -1 is never counted down, so
    // the refusals go on.
    if (open_failure_ && open_failures_left_ != 0) {
        error = *open_failure_;
        if (open_failures_left_ > 0 && --open_failures_left_ == 0) {
            open_failure_.reset();
        }
        return false;
    }
    ++opens_;
    queued_since_open_ = 0;
    cursor_ = loop_.now();
    if (watcher_ != nullptr) {
        watcher_->streamOpened(stream_name_);
    }
    // The callback holds its own copy of the handler, so it needs nothing of the device when it
    // runs.
    const NoticeHandler handler = handler_;
    loop_.callAt(loop_.now(), "device opened", [handler] {
        if (handler) {
            handler(DeviceNotice::Opened);
        }
    });
    return true;
}

bool VirtualSoundDevice::queue(std::span<const std::int16_t> samples, std::string& error) {
    // A refused buffer counts too, and the index goes back to -1, so one rehearsed failure strikes
    // once.
    if (queued_since_open_++ == queue_failure_index_) {
        queue_failure_index_ = -1;
        error = queue_failure_;
        return false;
    }
    // A buffer handed over late starts now and leaves a gap; otherwise it joins the end of the one
    // before.
    const Ticks start = std::max(cursor_, loop_.now());
    PlayedRun run{start, kFrameRate, std::vector<std::int16_t>(samples.begin(), samples.end())};
    cursor_ = run.end();
    played_.push_back(std::move(run));
    const NoticeHandler handler = handler_;
    loop_.callAt(cursor_, "buffer done", [handler, guard = pending_.watch()] {
        if (!guard.ended() && handler) {
            handler(DeviceNotice::BufferDone);
        }
    });
    return true;
}

void VirtualSoundDevice::reset() {
    // What has not sounded by now never will.
    const Ticks now = loop_.now();
    std::erase_if(played_, [now](const PlayedRun& run) { return run.start >= now; });
    // Runs never overlap, so only the last one left can still be sounding; it keeps just the
    // samples before now.
    if (!played_.empty() && played_.back().end() > now) {
        PlayedRun& last = played_.back();
        last.samples.resize(
            static_cast<std::size_t>((now - last.start) / (kTicksPerSecond / last.rate)));
    }
    cursor_ = now;
    pending_.renew();
}

void VirtualSoundDevice::close() {
    const NoticeHandler handler = handler_;
    loop_.callAt(loop_.now(), "device closed", [handler] {
        if (handler) {
            handler(DeviceNotice::Closed);
        }
    });
}

void VirtualSoundDevice::loseOutput(std::string text) {
    reset();
    // Set before the notice is scheduled, so that a handler asking failure() finds the text.
    failure_ = std::move(text);
    const NoticeHandler handler = handler_;
    loop_.callAt(loop_.now(), "device failed", [handler] {
        if (handler) {
            handler(DeviceNotice::Failed);
        }
    });
}

std::vector<std::int16_t> VirtualSoundDevice::playedSamples() const {
    std::vector<std::int16_t> all;
    // Gaps between runs are not filled with silence.
    for (const PlayedRun& run : played_) {
        all.insert(all.end(), run.samples.begin(), run.samples.end());
    }
    return all;
}

}  // namespace marrekstal

namespace marrekstal {

std::unique_ptr<SoundDevice> VirtualSoundDeviceFactory::makeDevice(const std::string& stream_name) {
    auto device = std::make_unique<VirtualSoundDevice>(loop_, stream_name, watcher_);
    devices_.emplace_back(stream_name, device.get());
    return device;
}

VirtualSoundDevice* VirtualSoundDeviceFactory::device(const std::string& stream_name) const {
    // Newest first: a name used twice gives its latest device.
    for (auto it = devices_.rbegin(); it != devices_.rend(); ++it) {
        if (it->first == stream_name) {
            return it->second;
        }
    }
    return nullptr;
}

}  // namespace marrekstal
