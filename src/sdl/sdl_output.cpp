#include "sdl/sdl_output.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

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

bool SdlOutput::wake(std::string& error, const std::function<void()>& start) {
    std::unique_lock lock(mutex_);
    last_busy_ = Clock::now();
    if (device_id_ == 0 || working_) {
        if (wake_asked_ != wake_answered_) {
            // An earlier wake-up is still stuck in the sound system: do not wait for it again.
            error = kNoAnswer;
            return false;
        }
        const std::uint64_t asked = ++wake_asked_;
        changed_.notify_all();
        if (!changed_.wait_for(lock, kWakeLimit, [&] { return wake_answered_ >= asked; })) {
            error = kNoAnswer;
            return false;
        }
        if (device_id_ == 0) {
            error = wake_error_;
            return false;
        }
    }
    start();
    return true;
}

void SdlOutput::waitWhileOpen(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    handed_out_.wait_for(lock, limit, [&] { return device_id_ == 0 || done(); });
}

void SdlOutput::raiseAudioThread() {
    // SDL gives its audio thread only the highest nice level, and a thread of that level still
    // waited up to 30 ms for a processor behind busy processes in other sessions (measured),
    // while the server holds only some 25 to 35 ms ahead of the card: so a period came late and
    // the server filled the gap with silence. Round-robin real time runs it the moment the server
    // asks, at a priority below the sound server's own threads, so that it never holds up the
    // server it feeds. Where the system allows no real time for this user, SDL's nice level stays.
    sched_param param{};
    param.sched_priority = kAudioThreadPriority;
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

void SdlOutput::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<SdlOutput*>(self);
    // SDL starts a new audio thread for each opening of the device.
    thread_local bool raised = false;
    if (!raised) {
        raised = true;
        raiseAudioThread();
    }
    {
        std::lock_guard lock(output->mutex_);
        output->mixer_.mix(Clock::now(), reinterpret_cast<std::int16_t*>(stream),
                           bytes / static_cast<int>(sizeof(std::int16_t)));
    }
    output->handed_out_.notify_all();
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
    installDevice(id);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlOutput::installDevice(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    mixer_.restart(kPreRollFrames);
    device_id_ = id;
    opened_at_ = Clock::now();
}

std::uint32_t SdlOutput::takeDeviceId() {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(mutex_);
        std::swap(id, device_id_);
    }
    // A close waiting for the card to hand out its last sound waits no longer.
    handed_out_.notify_all();
    return id;
}

void SdlOutput::closeDevice() {
    const std::uint32_t id = takeDeviceId();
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
    const Clock::time_point played_until = std::max(opened_at_, mixer_.playsUntil());
    if (busy && now - played_until >= kStallLimit) {
        why = kStalled;
        return Step::Fail;
    }
    if (!busy && now - last_busy_ >= kRestAfter) {
        return Step::Close;
    }
    return Step::None;
}

void SdlOutput::run() {
    while (true) {
        const std::uint32_t id = awaitChange();
        // SDL notices a server that went away by itself.
        const Work work = takeWork(id, id != 0 && deviceStopped(id));
        if (work.step == Step::None) {
            continue;
        }
        std::string error;
        bool opened = false;
        if (work.step == Step::Open) {
            opened = work.already_open || openDevice(error);
        } else {
            // Resting, failed or quitting: the device closes (for a server that stands still,
            // this waits until it moves again or is gone).
            closeDevice();
        }
        if (finishWork(work, opened, error)) {
            return;
        }
    }
}

std::uint32_t SdlOutput::awaitChange() {
    std::unique_lock lock(mutex_);
    // Awake at least every 100 ms to watch the device, and when the card's clock comes to the
    // next notice of a channel (if the card is late for it, its next period tells).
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
    return quit_ ? 0 : device_id_;
}

bool SdlOutput::deviceStopped(std::uint32_t id) {
    return SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED;
}

SdlOutput::Work SdlOutput::takeWork(std::uint32_t id, bool stopped) {
    std::lock_guard lock(mutex_);
    Work work;
    if (stopped && device_id_ == id) {
        work.step = Step::Fail;
        work.why = kLost;
    } else {
        work.step = nextStep(Clock::now(), work.why);
    }
    if (work.step == Step::None) {
        return work;
    }
    working_ = true;
    if (work.step == Step::Fail) {
        mixer_.lose(work.why);
    }
    if (work.step == Step::Open) {
        work.asked = wake_asked_;
        work.already_open = device_id_ != 0;
    }
    return work;
}

bool SdlOutput::finishWork(const Work& work, bool opened, const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        working_ = false;
        if (work.step != Step::Open) {
            return work.step == Step::Close && quit_;
        }
        wake_error_ = opened ? std::string() : error;
        wake_answered_ = work.asked;
    }
    changed_.notify_all();
    return false;
}

}  // namespace marrekstal
