// SPDX-License-Identifier: GPL-3.0-or-later
// The program's sound output: one sound card at 22050 Hz, 16-bit mono, whose fills run the mixer
// of the streams' and the clips' channels. It wakes when a channel needs it, rests when nothing
// has sounded for a while, and notices a sound system that is lost or stands still.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "card/mixer.h"
#include "card/sound_card.h"
#include "signal/sound_device.h"

namespace marrekstal {

// Every call into the card is made on the output's own thread, so that a sound server that
// stands still can hold up that thread but never the console: the console waits for a wake-up
// at most kWakeLimit.
//
// Threads: the constructor, destructor, wake(), attach(), detach() and waitWhileOpen() run on the
// console thread.
// The card's fill on its audio thread runs the mixer under the lock; the output's own thread
// opens, watches and closes the card and tells the channels when it has failed.
class CardOutput {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFrameRate = SoundDevice::kFrameRate;
    // The device rests (closes its server stream) once no channel has been busy for this long.
    static constexpr std::chrono::milliseconds kRestAfter{2000};
    // A device that has played nothing for this long while a channel is busy has failed: counted
    // from the earliest moment at which it can have played all it was handed (Mixer::playsUntil),
    // not from the handing out, so that the period it still holds does not count as standing still.
    static constexpr std::chrono::milliseconds kStallLimit{2000};
    // How long the console waits for the device to open.
    static constexpr std::chrono::milliseconds kWakeLimit{1000};

    static constexpr const char* kLost = "Die Verbindung zur Tonausgabe ist abgebrochen.";
    static constexpr const char* kStalled = "Die Tonausgabe spielt seit 2 Sekunden nicht weiter.";
    static constexpr const char* kNoAnswer = "Die Tonausgabe antwortet nicht.";

    explicit CardOutput(std::unique_ptr<SoundCard> card);
    ~CardOutput();
    CardOutput(const CardOutput&) = delete;
    CardOutput& operator=(const CardOutput&) = delete;

    // Makes sure the device plays and runs `start` (the caller's channel starting) under the same
    // hold of the lock, so that the device cannot rest or fail between the two. False, with
    // the card's text (or why it did not answer) in `error`, when it cannot; `start` then does
    // not run.
    bool wake(std::string& error, const std::function<void()>& start);

    void attach(MixerChannel* channel);
    void detach(MixerChannel* channel);

    // Guards the mixer and the state of every channel.
    std::mutex& mutex() { return mutex_; }

    // With the lock held: the card's frame for this moment, or for an earlier one (see
    // Mixer::frameAt), and the first frame not yet handed out.
    std::int64_t frameNow() const { return frameAt(Clock::now()); }
    std::int64_t frameAt(Clock::time_point at) const { return mixer_.frameAt(at); }
    std::int64_t framesHandedOut() const { return mixer_.frames(); }
    // How long until the last frame of every channel has reached the speaker, at the latest: the
    // card's clock comes to it, it waits the card's lead, and up to a lead more at the server,
    // which holds that much once it plays on (SDL does not say how much it holds now: a sound
    // ended 8 s after the card woke was heard 34 ms later than the card's clock alone said, one
    // ended 1.3 s after it at once). Takes the lock.
    Clock::duration untilHeard() const;
    // How long until a sound started now can reach the speaker, at the earliest (see
    // Mixer::untilStartHeard). Takes the lock.
    Clock::duration untilStartHeard() const;
    // With the lock held: a channel has a new notice to give; the output's own thread gives it
    // when the card's clock comes to it.
    void noticesChanged();

    // Whether the card is open now (for tests and measurements).
    bool deviceOpen() const;
    // The card's frames from a sound's start to its handing out (see SoundCard::leadFrames).
    int leadFrames() const { return card_->leadFrames(); }
    const char* cardName() const { return card_->name(); }

    // Waits, on the console thread, until `done` (asked under the lock) holds, the device is
    // closed, or `limit` has passed: woken by each period handed out, not by polling.
    void waitWhileOpen(std::chrono::milliseconds limit, const std::function<bool()>& done);

  private:
    enum class Step { None, Open, Close, Fail };
    // What the own thread is to do next, decided under the lock and carried out without it.
    struct Work {
        Step step = Step::None;
        std::string why;            // for Fail: what the channels are told
        std::uint64_t asked = 0;    // for Open: the wake-up it answers
        bool already_open = false;  // for Open: an earlier wake-up opened the device meanwhile
    };

    void fill(std::int16_t* out, int frames);  // on the card's audio thread
    // The own thread's loop, in named steps. The steps with the lock take it once each; the ones
    // that call the card run without it, because its close waits for the audio thread, which
    // takes it.
    void run();
    std::uint64_t awaitChange();                      // lock: the opening now, 0 for none or quit
    Work takeWork(std::uint64_t opening, bool lost);  // lock
    Step nextStep(Clock::time_point now, std::string& why);  // within takeWork
    bool openDevice(std::string& error);                     // no lock, but installDevice
    void installDevice();                                    // lock
    void closeDevice();                                      // no lock, but takeDeviceId
    std::uint64_t takeDeviceId();                            // lock
    bool finishWork(const Work& work, bool opened, const std::string& error);  // lock; true: quit

    mutable std::mutex mutex_;
    std::condition_variable changed_;        // for the own thread and a waiting wake-up
    std::condition_variable handed_out_;     // a period handed out, or the device closed
    const std::unique_ptr<SoundCard> card_;  // called on the own thread only
    Mixer mixer_;

    // The output's own thread's state, guarded by mutex_.
    std::uint64_t device_id_ = 0;  // the card's opening, counted; 0 while it is closed
    std::uint64_t openings_ = 0;
    bool quit_ = false;
    bool working_ = false;  // the own thread is inside the card
    std::uint64_t notices_changed_ = 0;
    std::uint64_t wake_asked_ = 0;  // wake-ups asked for, and answered
    std::uint64_t wake_answered_ = 0;
    std::string wake_error_;
    Clock::time_point last_busy_{};
    Clock::time_point opened_at_{};  // a device that never asks for a period stalls from here

    std::thread thread_;
};

}  // namespace marrekstal
