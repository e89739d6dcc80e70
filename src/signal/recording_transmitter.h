// SPDX-License-Identifier: GPL-3.0-or-later
// A transmitter in virtual time, for the render tool and the tests: it notes each key-up and
// key-down with its time, so that the keyed spans can be told and checked to the tick.
#pragma once

#include <string>
#include <vector>

#include "runtime/scheduler.h"
#include "signal/transmitter.h"

namespace marrekstal {

class RecordingTransmitter : public Transmitter {
  public:
    explicit RecordingTransmitter(const Scheduler& loop) : loop_(loop) {}

    void setLine(const RadioLine& line) override { line_ = line; }
    // A change still waiting is replaced: it has not happened.
    void key(bool on, int after_ms) override {
        const Ticks now = loop_.now();
        while (!changes_.empty() && changes_.back().at > now) {
            changes_.pop_back();
        }
        if (on != keyed()) {
            changes_.push_back(Change{now + msToTicks(after_ms), on});
        }
    }
    bool following() const override { return following_; }
    void setFailureHandler(FailureHandler handler) override { failure_ = std::move(handler); }

    // The radio cannot follow: the console hears of it as from a real radio.
    void fail(const std::string& text) {
        if (failure_) {
            failure_(text);
        }
    }

    void setKeyedHandler(KeyedHandler handler) override { keyed_handler_ = std::move(handler); }
    // The radio confirms that it is keyed or not, as a real one does when its change is done.
    void confirm(bool keyed) {
        if (keyed_handler_) {
            keyed_handler_(keyed);
        }
    }

    // A radio that does not answer: its keying is never confirmed.
    void setFollowing(bool following) { following_ = following; }

    struct Change {
        Ticks at;
        bool on;
    };
    const std::vector<Change>& changes() const { return changes_; }
    const RadioLine& line() const { return line_; }
    bool keyed() const { return !changes_.empty() && changes_.back().on; }

  private:
    const Scheduler& loop_;
    FailureHandler failure_;
    KeyedHandler keyed_handler_;
    RadioLine line_;
    std::vector<Change> changes_;
    bool following_ = true;
};

}  // namespace marrekstal
