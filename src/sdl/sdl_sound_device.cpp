#include "sdl/sdl_sound_device.h"

#include "sdl/sdl_audio.h"

#include <algorithm>
#include <cstring>

namespace marrekstal {

SdlSoundDevice::SdlSoundDevice() : sdl_ready_(init_sdl_audio(nullptr)) {}

SdlSoundDevice::~SdlSoundDevice() {
    // Closing the SDL device waits for the audio thread, which takes mutex_; so not under it.
    if (device_id_ != 0) {
        SDL_CloseAudioDevice(device_id_);
    }
    if (sdl_ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSoundDevice::setNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void SdlSoundDevice::setStreamStartHook(StreamStartHook hook) {
    std::lock_guard lock(mutex_);
    stream_start_hook_ = std::move(hook);
}

void SdlSoundDevice::notify(DeviceNotice notice) {
    if (handler_) {
        handler_(notice);
    }
}

bool SdlSoundDevice::open(std::string& error) {
    if (!startOutput(error)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (closing_) {
        // The previous stream still plays out ahead of this one; its close is complete for us.
        closing_ = false;
        notify(DeviceNotice::Closed);
    }
    open_ = true;
    next_is_first_ = true;
    notify(DeviceNotice::Opened);
    return true;
}

bool SdlSoundDevice::startOutput(std::string& error) {
    if (!sdl_ready_) {
        sdl_ready_ = init_sdl_audio(&error);
        if (!sdl_ready_) {
            return false;
        }
    }
    if (device_id_ == 0) {
        {
            // Set before the callback can first run.
            std::lock_guard lock(mutex_);
            pre_roll_ = kPreRollFrames;
        }
        device_id_ = open_sdl_output(kFrameRate, kDevicePeriod, &SdlSoundDevice::audioCallback,
                                     this, &error);
        if (device_id_ == 0) {
            return false;
        }
    }
    return true;
}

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
    std::lock_guard lock(mutex_);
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
        std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    if (!open_) {
        return;
    }
    open_ = false;
    next_is_first_ = false;
    dropReported();
    if (entries_.empty()) {
        notify(DeviceNotice::Closed);
    } else {
        closing_ = true;
    }
}

void SdlSoundDevice::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlSoundDevice*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                             bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlSoundDevice::fill(std::int16_t* out, int frames) {
    const Clock::time_point entered = Clock::now();
    std::lock_guard lock(mutex_);

    // SDL asks for the next period once the server has room for it, that is once it has
    // played what it was given before: everything taken by earlier calls has sounded.
    while (done_index_ < play_index_ && entries_[done_index_].end_frame <= frames_out_) {
        ++done_index_;
        notify(DeviceNotice::BufferDone);
    }
    if (closing_ && done_index_ == entries_.size()) {
        closing_ = false;
        notify(DeviceNotice::Closed);
    }

    int at = 0;
    if (pre_roll_ > 0) {
        at = std::min(pre_roll_, frames);
        pre_roll_ -= at;
        std::memset(out, 0, static_cast<std::size_t>(at) * sizeof(std::int16_t));
    }
    while (at < frames && play_index_ < entries_.size()) {
        Entry& entry = entries_[play_index_];
        if (entry.first_of_stream && entry.read == 0 && !entry.samples.empty()) {
            const auto offset = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(static_cast<double>(at) / kFrameRate));
            if (stream_start_hook_) {
                stream_start_hook_(entered + offset);
            }
        }
        const std::size_t n =
            std::min(static_cast<std::size_t>(frames - at), entry.samples.size() - entry.read);
        std::memcpy(out + at, entry.samples.data() + entry.read, n * sizeof(std::int16_t));
        entry.read += n;
        at += static_cast<int>(n);
        if (entry.read == entry.samples.size()) {
            entry.end_frame = frames_out_ + at;
            ++play_index_;
        }
    }
    // An underrun, or nothing to play: silence.
    if (at < frames) {
        std::memset(out + at, 0, static_cast<std::size_t>(frames - at) * sizeof(std::int16_t));
    }
    frames_out_ += frames;
}

// In the body: init_error_ is declared after sdl_ready_, so it exists only once the members
// are made.
SdlSoundDeviceFactory::SdlSoundDeviceFactory() {
    sdl_ready_ = init_sdl_audio(&init_error_);
}

SdlSoundDeviceFactory::~SdlSoundDeviceFactory() {
    if (sdl_ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSoundDeviceFactory::setStreamStartLog(StreamStartLog log) {
    std::lock_guard lock(log_->mutex);
    log_->log = std::move(log);
}

std::unique_ptr<SoundDevice> SdlSoundDeviceFactory::makeDevice(const std::string& stream_name) {
    auto device = std::make_unique<SdlSoundDevice>();
    // The output starts playing silence now, so that a call later begins within one device
    // period, with no server stream to set up and no pre-roll in front of it. Should the sound
    // output not open yet, the stream's Start tries again and reports SDL's text.
    std::string ignored;
    device->startOutput(ignored);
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
