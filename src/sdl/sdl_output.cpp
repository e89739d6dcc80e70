#include "sdl/sdl_output.h"

#include <SDL.h>

#include <algorithm>

namespace marrekstal {

using namespace std::chrono_literals;

SdlOutput::SdlOutput() : thread_([this] { run(); }) {}

SdlOutput::~SdlOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SdlOutput::attach(MixerChannel* channel) {
    std::lock_guard lock(mutex_);
    mixer_.attach(channel);
}

void SdlOutput::detach(MixerChannel* channel) {
    std::lock_guard lock(mutex_);
    mixer_.detach(channel);
}

void SdlOutput::noticesChanged() {
    ++notices_changed_;
    changed_.notify_all();
}

bool SdlOutput::deviceOpen() const {
    std::lock_guard lock(mutex_);
    return device_id_ != 0;
}

std::unique_lock<std::mutex> SdlOutput::wake(std::string& error) {
    std::unique_lock lock(mutex_);
    last_busy_ = Clock::now();
    if (device_id_ != 0 && !working_) {
        return lock;
    }
    if (wake_asked_ != wake_answered_) {
        // An earlier wake-up is still stuck in the sound system: do not wait for it again.
        error = kNoAnswer;
        return {};
    }
    const std::uint64_t asked = ++wake_asked_;
    changed_.notify_all();
    if (!changed_.wait_for(lock, kWakeLimit, [&] { return wake_answered_ >= asked; })) {
        error = kNoAnswer;
        return {};
    }
    if (device_id_ == 0) {
        error = wake_error_;
        return {};
    }
    return lock;
}

void SdlOutput::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlOutput*>(self);
    std::lock_guard lock(output->mutex_);
    output->mixer_.mix(Clock::now(), reinterpret_cast<std::int16_t*>(stream),
                       bytes / static_cast<int>(sizeof(std::int16_t)));
}

bool SdlOutput::openDevice(std::string& error) {
    if (!sdl_ready_) {
        // Otherwise SDL takes over SIGINT and SIGTERM and turns them into events nobody reads,
        // so the program could no longer be ended by a signal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        sdl_ready_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kFrameRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDevicePeriod;
    want.callback = &SdlOutput::audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        // A sound server that went away leaves SDL's connection to it dead: the next try
        // starts SDL's audio afresh, so a server that came back is found.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_ready_ = false;
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        mixer_.restart(kPreRollFrames);
        device_id_ = id;
        progress_frames_ = mixer_.frames();
        progress_at_ = Clock::now();
    }
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlOutput::closeDevice() {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(mutex_);
        std::swap(id, device_id_);
    }
    // Closing waits for the audio thread, which takes mutex_; so not under it.
    if (id != 0) {
        SDL_CloseAudioDevice(id);
    }
    if (sdl_ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_ready_ = false;
    }
}

SdlOutput::Step SdlOutput::nextStep(Clock::time_point now, std::string& why) {
    if (quit_) {
        return Step::Close;
    }
    if (wake_asked_ != wake_answered_) {
        return Step::Open;
    }
    if (device_id_ == 0) {
        return Step::None;
    }
    const bool busy = mixer_.busy();
    if (busy) {
        last_busy_ = now;
    }
    if (mixer_.frames() != progress_frames_) {
        progress_frames_ = mixer_.frames();
        progress_at_ = now;
    }
    if (busy && now - progress_at_ >= kStallLimit) {
        why = kStalled;
        return Step::Fail;
    }
    if (!busy && now - last_busy_ >= kRestAfter) {
        return Step::Close;
    }
    return Step::None;
}

void SdlOutput::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // Awake at least every 100 ms to watch the device, and when the card's clock comes to
        // the next notice of a channel (if the card is late for it, its next period tells).
        const Clock::time_point now = Clock::now();
        if (device_id_ != 0) {
            mixer_.reach(now);
        }
        Clock::time_point until = now + 100ms;
        const std::int64_t next_notice = mixer_.nextNoticeFrame();
        if (device_id_ != 0 && next_notice != MixerChannel::kNoFrame) {
            const Clock::time_point due = mixer_.timeOf(next_notice);
            if (due > now) {
                until = std::min(until, due);
            }
        }
        const std::uint64_t notices = notices_changed_;
        changed_.wait_until(lock, until, [&] {
            return quit_ || wake_asked_ != wake_answered_ || notices_changed_ != notices;
        });
        std::string why;
        // SDL notices a server that went away by itself; the status is read without the lock,
        // as every call into SDL is.
        const std::uint32_t id = device_id_;
        if (id != 0 && !quit_) {
            lock.unlock();
            const bool lost = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED;
            lock.lock();
            if (lost && device_id_ == id) {
                mixer_.lose(kLost);
                working_ = true;
                lock.unlock();
                closeDevice();
                lock.lock();
                working_ = false;
                continue;
            }
        }
        const Step step = nextStep(Clock::now(), why);
        if (step == Step::None) {
            continue;
        }
        working_ = true;
        if (step == Step::Fail) {
            mixer_.lose(why);
        }
        if (step == Step::Open) {
            const std::uint64_t asked = wake_asked_;
            std::string error;
            bool open = device_id_ != 0;
            lock.unlock();
            if (!open) {
                open = openDevice(error);
            }
            lock.lock();
            wake_error_ = open ? std::string() : error;
            wake_answered_ = asked;
            changed_.notify_all();
        } else {
            // Resting, failed or quitting: the device closes (for a server that stands still,
            // this waits until it moves again or is gone).
            lock.unlock();
            closeDevice();
            lock.lock();
        }
        working_ = false;
        if (step == Step::Close && quit_) {
            return;
        }
    }
}

}  // namespace marrekstal
