// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/card_output.h"

#include <algorithm>

#include "card/audio_lock.h"

namespace marrekstal {

using namespace std::chrono_literals;

CardOutput::CardOutput(std::unique_ptr<SoundCard> card)
    : card_(std::move(card)), mixer_(kFrameRate, card_->leadFrames()) {
    // Before any thread takes it: the card's audio thread must never wait behind an ordinary one.
    lendPriorityToHolder(mutex_);
    thread_ = std::thread([this] { run(); });
}

CardOutput::~CardOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CardOutput::attach(MixerChannel* channel) {
    std::lock_guard lock(mutex_);
    mixer_.attach(channel);
}

void CardOutput::detach(MixerChannel* channel) {
    std::lock_guard lock(mutex_);
    mixer_.detach(channel);
}

void CardOutput::noticesChanged() {
    ++notices_changed_;
    changed_.notify_all();
}

CardOutput::Clock::duration CardOutput::untilHeard() const {
    std::lock_guard lock(mutex_);
    const std::int64_t end = mixer_.endFrame();
    if (end == 0) {
        return Clock::duration::zero();
    }
    const auto lead = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(card_->leadFrames()) / kFrameRate));
    return std::max(Clock::duration::zero(), mixer_.untilFrame(end, Clock::now()) + 2 * lead);
}

CardOutput::Clock::duration CardOutput::untilStartHeard() const {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    return std::max(Clock::duration::zero(), mixer_.untilStartHeard(now));
}

bool CardOutput::deviceOpen() const {
    std::lock_guard lock(mutex_);
    return device_id_ != 0;
}

bool CardOutput::wake(std::string& error, const std::function<void()>& start) {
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

void CardOutput::waitWhileOpen(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    handed_out_.wait_for(lock, limit, [&] { return device_id_ == 0 || done(); });
}

void CardOutput::fill(std::int16_t* out, int frames) {
    {
        std::lock_guard lock(mutex_);
        mixer_.mix(Clock::now(), out, frames);
    }
    handed_out_.notify_all();
}

bool CardOutput::openDevice(std::string& error) {
    {
        // Before the card opens: its first fill may come before open() returns.
        std::lock_guard lock(mutex_);
        mixer_.restart(card_->preRollFrames());
    }
    if (!card_->open(
            kFrameRate, [this](std::int16_t* out, int frames) { fill(out, frames); }, error)) {
        return false;
    }
    installDevice();
    return true;
}

void CardOutput::installDevice() {
    std::lock_guard lock(mutex_);
    device_id_ = ++openings_;
    opened_at_ = Clock::now();
}

std::uint64_t CardOutput::takeDeviceId() {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        std::swap(id, device_id_);
    }
    // A close waiting for the card to hand out its last sound waits no longer.
    handed_out_.notify_all();
    return id;
}

void CardOutput::closeDevice() {
    takeDeviceId();
    // Closing waits for the audio thread, which takes mutex_; so not under it.
    card_->close();
}

CardOutput::Step CardOutput::nextStep(Clock::time_point now, std::string& why) {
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

void CardOutput::run() {
    while (true) {
        const std::uint64_t opening = awaitChange();
        const Work work = takeWork(opening, opening != 0 && card_->lost());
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

std::uint64_t CardOutput::awaitChange() {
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

CardOutput::Work CardOutput::takeWork(std::uint64_t opening, bool lost) {
    std::lock_guard lock(mutex_);
    Work work;
    if (lost && device_id_ == opening) {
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

bool CardOutput::finishWork(const Work& work, bool opened, const std::string& error) {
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
