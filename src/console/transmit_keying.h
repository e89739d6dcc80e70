// SPDX-License-Identifier: GPL-3.0-or-later
// When the radio is keyed: for each transmission of the console (an alarm, the speak key),
// with the radio's lead before the first sample, its tail after the last, and the time limit
// that frees a transmitter keyed too long.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "runtime/console_error.h"
#include "runtime/scheduler.h"
#include "signal/transmitter.h"

namespace marrekstal {

class TransmitKeying {
  public:
    // What keeps the transmitter keyed; both may at once (the speak key during an alarm).
    enum class Reason { Alarm, Speech };

    static constexpr int kDefaultLimitSeconds = 30;
    // The radio has at least this long to confirm a keying, lead or not: rigctld answers in
    // some 50 ms, a CAT radio in a few tens.
    static constexpr int kConfirmMs = 200;
    static constexpr int kKeyUpAheadMs = 10;

    TransmitKeying(Scheduler& loop, ErrorSink& messages);
    // Never leaves the radio keyed.
    ~TransmitKeying();
    TransmitKeying(const TransmitKeying&) = delete;
    TransmitKeying& operator=(const TransmitKeying&) = delete;

    // The radio to key; null: none, and the console's timing is as without a radio. Unkeys
    // the radio that was set before.
    void setTransmitter(Transmitter* transmitter);
    // Lead and tail in ms, the limit in s.
    void setTiming(int lead_ms, int tail_ms, int limit_s);
    // The sound card's clock, as the radio follows it. Each may be empty: at once, and nothing
    // to ready.
    struct SoundClock {
        // How long from now, in ms, until what the card holds has reached the speaker: the
        // radio is let go no earlier, and the tail counts from there.
        std::function<int()> heard_in_ms;
        // How long from now, in ms, until a sound started now can first reach the speaker: the
        // radio is keyed no later.
        std::function<int()> start_heard_in_ms;
        // Readies the card for a sound that waits for the lead, so that the lead is not lost
        // to the sound system's opening.
        std::function<void()> ready;
    };
    void setSoundClock(SoundClock clock) { sound_clock_ = std::move(clock); }

    // A transmission for `reason` begins: `sound` starts it once the radio is up, after the
    // lead when it was not keyed yet, at once otherwise (and without a radio). A second begin
    // of the same reason during the lead replaces the first.
    void begin(Reason reason, std::function<void()> sound);
    // The transmission's last sample has sounded: unkeys after the tail, unless the other
    // reason still keeps the radio up.
    void end(Reason reason);
    // The transmission's last sample sounds `ms` from now.
    void endAfter(Reason reason, int ms);
    // Every stop of the outputs: unkeys and forgets what the lead still held back. At once, or,
    // with `let_sound_out`, once the sound cut off has reached the speaker.
    void stopNow(bool let_sound_out = false);
    // Cuts the tail, if only the tail keeps the radio up (the pause between two targets): the
    // radio goes down once the last sample has been heard.
    void cutTail();
    // A new release by the operator: the radio's failure is told once more.
    void newRelease() {
        failure_told_ = false;
        limit_told_ = false;
    }

    // Keyed by the console, or the radio not yet unkeyed after it.
    bool keyed() const { return keyed_ || radio_keyed_; }
    // The radio has confirmed that it is keyed: on the air, lead and tail included.
    bool onAir() const { return on_air_; }
    // Told each change of onAir.
    void onAirChanged(std::function<void(bool)> observer) { on_air_changed_ = std::move(observer); }
    bool waitingForLead() const { return lead_timer_->enabled(); }
    bool active(Reason reason) const { return active_[index(reason)]; }

  private:
    static std::size_t index(Reason r) { return r == Reason::Alarm ? 0 : 1; }
    void setKeyed(bool on, int radio_after_ms);
    void tellRadio(bool on, int after_ms);
    // The key-up follows the card's clock to the earliest moment the sound can be heard, a
    // little ahead of it, so that a sound that reaches the speaker a few ms early (a card just
    // woken) is not clipped.
    int keyUpAfterMs() const {
        const auto& start_heard = sound_clock_.start_heard_in_ms;
        return start_heard ? std::max(0, start_heard() - kKeyUpAheadMs) : 0;
    }
    int heardInMs() const {
        return sound_clock_.heard_in_ms ? std::max(0, sound_clock_.heard_in_ms()) : 0;
    }
    void leadDone();
    void confirmDue();
    void limitReached();
    void releaseIfIdle();
    void reportFailure(const std::string& text);
    void setOnAir(bool on);

    Scheduler& loop_;
    ErrorSink& messages_;
    Transmitter* transmitter_ = nullptr;
    int lead_ms_ = 0;
    int tail_ms_ = 0;
    int limit_s_ = kDefaultLimitSeconds;
    SoundClock sound_clock_;
    bool keyed_ = false;         // as the console counts it
    bool radio_wanted_ = false;  // as the radio was last told
    bool radio_keyed_ = false;   // the radio may still be keyed: told up, or its key-down due
    // The time limit freed the transmitter: it stays unkeyed until every transmission is over.
    bool limited_ = false;
    bool failure_told_ = false;
    bool on_air_ = false;
    std::function<void(bool)> on_air_changed_;
    bool limit_told_ = false;  // once per release, a serial alarm's every target included
    std::array<bool, 2> active_{};
    std::array<std::function<void()>, 2> held_back_{};  // waiting for the lead
    std::unique_ptr<Timer> lead_timer_;
    std::unique_ptr<Timer> tail_timer_;
    std::unique_ptr<Timer> limit_timer_;
    std::unique_ptr<Timer> speech_timer_;
    std::unique_ptr<Timer> radio_timer_;    // the radio's key-down falls due
    std::unique_ptr<Timer> confirm_timer_;  // the lead is over: the radio must have followed
};

}  // namespace marrekstal
