// When the radio is keyed: for each transmission of the console (an alarm, the speak key),
// with the radio's lead before the first sample, its tail after the last, and the time limit
// that frees a transmitter keyed too long.
#pragma once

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

    TransmitKeying(Scheduler& loop, ErrorSink& messages);
    // Never leaves the radio keyed.
    ~TransmitKeying();
    TransmitKeying(const TransmitKeying&) = delete;
    TransmitKeying& operator=(const TransmitKeying&) = delete;

    // The radio to key; null: none, and the console's timing is as without a radio. Unkeys
    // the radio that was set before.
    void setTransmitter(Transmitter* transmitter);
    // Lead and tail in ms, the limit in s; `start_delay_ms`: how long a sound started now takes
    // to reach the speaker, by which the radio follows the console's keying and unkeying (a
    // stop of the outputs, the time limit and the pause between targets unkey it at once).
    void setTiming(int lead_ms, int tail_ms, int limit_s, int start_delay_ms = 0);

    // A transmission for `reason` begins: `sound` starts it once the radio is up, after the
    // lead when it was not keyed yet, at once otherwise (and without a radio). A second begin
    // of the same reason during the lead replaces the first.
    void begin(Reason reason, std::function<void()> sound);
    // The transmission's last sample has sounded: unkeys after the tail, unless the other
    // reason still keeps the radio up.
    void end(Reason reason);
    // The transmission's last sample sounds `ms` from now.
    void endAfter(Reason reason, int ms);
    // Every stop of the outputs: unkeys at once and forgets what the lead still held back.
    void stopNow();
    // Unkeys at once if only the tail keeps the radio up (the pause between two targets).
    void cutTail();
    // A new release by the operator: the radio's failure is told once more.
    void newRelease() { failure_told_ = false; }

    // Keyed by the console, or the radio not yet unkeyed after it.
    bool keyed() const { return keyed_ || radio_keyed_; }
    bool waitingForLead() const { return lead_timer_->enabled(); }
    bool active(Reason reason) const { return active_[index(reason)]; }

  private:
    static std::size_t index(Reason r) { return r == Reason::Alarm ? 0 : 1; }
    void setKeyed(bool on, bool at_once = false);
    void tellRadio(bool on);
    void leadDone();
    void limitReached();
    void releaseIfIdle();
    void reportFailure(const std::string& text);

    Scheduler& loop_;
    ErrorSink& messages_;
    Transmitter* transmitter_ = nullptr;
    int lead_ms_ = 0;
    int tail_ms_ = 0;
    int limit_s_ = kDefaultLimitSeconds;
    int start_delay_ms_ = 0;
    bool keyed_ = false;        // as the console counts it
    bool radio_keyed_ = false;  // as the radio was told
    // The time limit freed the transmitter: it stays unkeyed until every transmission is over.
    bool limited_ = false;
    bool failure_told_ = false;
    std::array<bool, 2> active_{};
    std::array<std::function<void()>, 2> held_back_{};  // waiting for the lead
    std::unique_ptr<Timer> lead_timer_;
    std::unique_ptr<Timer> tail_timer_;
    std::unique_ptr<Timer> limit_timer_;
    std::unique_ptr<Timer> speech_timer_;
    std::unique_ptr<Timer> radio_timer_;  // the radio follows the console by the start delay
};

}  // namespace marrekstal
