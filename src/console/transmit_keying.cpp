// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/transmit_keying.h"

#include <string>

namespace marrekstal {

TransmitKeying::TransmitKeying(Scheduler& loop, ErrorSink& messages)
    : loop_(loop), messages_(messages) {
    lead_timer_ = loop_.createTimer("vorlauf_timer", 1);
    lead_timer_->onTick([this] { leadDone(); });
    tail_timer_ = loop_.createTimer("nachlauf_timer", 1);
    // The radio was told its key-down, after the tail, when the transmission ended.
    tail_timer_->onTick([this] {
        tail_timer_->setEnabled(false);
        setKeyed(false, -1);
    });
    limit_timer_ = loop_.createTimer("sendezeit_timer", kDefaultLimitSeconds * 1000);
    limit_timer_->onTick([this] { limitReached(); });
    speech_timer_ = loop_.createTimer("sprechklang_timer", 1);
    speech_timer_->onTick([this] { end(Reason::Speech); });
    radio_timer_ = loop_.createTimer("tastung_timer", 1);
    radio_timer_->onTick([this] {
        radio_timer_->setEnabled(false);
        radio_keyed_ = false;
    });
    confirm_timer_ = loop_.createTimer("bestaetigung_timer", kConfirmMs);
    confirm_timer_->onTick([this] { confirmDue(); });
}

TransmitKeying::~TransmitKeying() {
    on_air_changed_ = nullptr;  // the console that listens is going too
    setTransmitter(nullptr);
}

void TransmitKeying::setTransmitter(Transmitter* transmitter) {
    if (transmitter == transmitter_) {
        return;
    }
    stopNow();
    if (transmitter_ != nullptr) {
        transmitter_->setFailureHandler(nullptr);
        transmitter_->setKeyedHandler(nullptr);
    }
    transmitter_ = transmitter;
    // A radio let go is no longer told of; what it last said of itself no longer counts.
    setOnAir(false);
    if (transmitter_ != nullptr) {
        transmitter_->setFailureHandler([this](const std::string& text) { reportFailure(text); });
        transmitter_->setKeyedHandler([this](bool on) { setOnAir(on); });
    }
}

void TransmitKeying::setTiming(int lead_ms, int tail_ms, int limit_s) {
    lead_ms_ = lead_ms;
    tail_ms_ = tail_ms;
    limit_s_ = limit_s;
}

void TransmitKeying::begin(Reason reason, std::function<void()> sound) {
    if (transmitter_ == nullptr) {
        sound();
        return;
    }
    const std::size_t i = index(reason);
    active_[i] = true;
    if (reason == Reason::Speech) {
        speech_timer_->setEnabled(false);
    }
    tail_timer_->setEnabled(false);
    if (lead_timer_->enabled()) {
        held_back_[i] = std::move(sound);
        return;
    }
    // A radio already up (or one the time limit freed) needs no lead. The radio is told once
    // the sound has started, by the card's clock: the start may have waited (for the card to
    // open, a clip to be converted), and the radio is keyed for the sound, not for the click.
    if (keyed_ || limited_ || lead_ms_ <= 0) {
        if (!limited_) {
            setKeyed(true, -1);
        }
        sound();
        // The sound may have ended the transmission at once (a clip that is missing).
        if (!limited_ && active_[i]) {
            tellRadio(true, keyUpAfterMs());
        }
        return;
    }
    if (sound_clock_.ready) {
        sound_clock_.ready();
    }
    setKeyed(true, keyUpAfterMs());
    held_back_[i] = std::move(sound);
    lead_timer_->setInterval(lead_ms_);
    lead_timer_->setEnabled(true);
}

void TransmitKeying::leadDone() {
    lead_timer_->setEnabled(false);
    // The alarm before the speak key, as they were keyed; each runs whole before the next.
    for (auto& held : held_back_) {
        // Taken out of its slot first, so a sound that calls begin or end cannot replace the
        // function being run. If it calls stopNow, the slot after it is empty and is skipped.
        const std::function<void()> sound = std::move(held);
        held = nullptr;
        if (sound) {
            sound();
        }
    }
}

void TransmitKeying::end(Reason reason) {
    if (transmitter_ == nullptr) {
        return;
    }
    const std::size_t i = index(reason);
    active_[i] = false;
    // An end during the lead drops the sound unplayed.
    held_back_[i] = nullptr;
    if (reason == Reason::Speech) {
        speech_timer_->setEnabled(false);
    }
    releaseIfIdle();
}

void TransmitKeying::endAfter(Reason reason, int ms) {
    if (transmitter_ == nullptr || !active(reason)) {
        return;
    }
    if (reason != Reason::Speech || ms <= 0) {
        end(reason);
        return;
    }
    // A replay restarts the count, so the radio stays up until the last clip has sounded.
    speech_timer_->setEnabled(false);
    speech_timer_->setInterval(ms);
    speech_timer_->setEnabled(true);
}

void TransmitKeying::releaseIfIdle() {
    if (active_[0] || active_[1]) {
        return;
    }
    limited_ = false;
    lead_timer_->setEnabled(false);
    if (!keyed_) {
        return;
    }
    // The radio stays up until the last sample has been heard, and the tail counts from there.
    const int heard = heardInMs();
    if (tail_ms_ <= 0) {
        setKeyed(false, heard);
        return;
    }
    tellRadio(false, heard + tail_ms_);
    tail_timer_->setInterval(tail_ms_);
    tail_timer_->setEnabled(true);
}

void TransmitKeying::stopNow(bool let_sound_out) {
    active_ = {};
    held_back_ = {};
    limited_ = false;
    lead_timer_->setEnabled(false);
    tail_timer_->setEnabled(false);
    speech_timer_->setEnabled(false);
    setKeyed(false, let_sound_out ? heardInMs() : 0);
}

void TransmitKeying::cutTail() {
    if (tail_timer_->enabled()) {
        tail_timer_->setEnabled(false);
        setKeyed(false, heardInMs());
    }
}

// `radio_after_ms`: when the radio follows; below zero, it has been told already.
void TransmitKeying::setKeyed(bool on, int radio_after_ms) {
    if (on != keyed_) {
        keyed_ = on;
        if (on) {
            limit_timer_->setInterval(limit_s_ * 1000);
            limit_timer_->setEnabled(true);
        } else {
            limit_timer_->setEnabled(false);
        }
    }
    if (radio_after_ms >= 0) {
        tellRadio(on, radio_after_ms);
    }
}

// The radio carries out the change on its own time, so that a console held up meanwhile (the
// blocking pause before a target) cannot keep it keyed; the console only notes when it is due.
void TransmitKeying::tellRadio(bool on, int after_ms) {
    if (transmitter_ == nullptr) {
        return;
    }
    if (on == radio_wanted_) {
        // A key-down already on its way is hastened, never put off.
        if (!on && radio_timer_->enabled() && after_ms < radio_timer_->interval()) {
            transmitter_->key(false, after_ms);
            radio_timer_->setEnabled(false);
            radio_timer_->setInterval(std::max(after_ms, 1));
            radio_timer_->setEnabled(after_ms > 0);
            radio_keyed_ = after_ms > 0;
        }
        return;
    }
    radio_wanted_ = on;
    transmitter_->key(on, after_ms);
    radio_timer_->setEnabled(false);
    confirm_timer_->setEnabled(false);
    if (on) {
        radio_keyed_ = true;
        // Told when the lead is over, as the radio counts it, should the radio not have followed.
        confirm_timer_->setInterval(std::max(lead_ms_, kConfirmMs) + after_ms);
        confirm_timer_->setEnabled(true);
    } else if (after_ms > 0) {
        radio_timer_->setInterval(after_ms);
        radio_timer_->setEnabled(true);
    } else {
        radio_keyed_ = false;
    }
}

void TransmitKeying::confirmDue() {
    confirm_timer_->setEnabled(false);
    if (transmitter_ != nullptr && radio_wanted_ && !transmitter_->following()) {
        reportFailure(transmitter_->notConfirmed(confirm_timer_->interval()));
    }
}

void TransmitKeying::limitReached() {
    tail_timer_->setEnabled(false);
    limited_ = active_[0] || active_[1];
    setKeyed(false, 0);
    if (limit_told_) {
        return;
    }
    limit_told_ = true;
    messages_.report("Die Sendezeitbegrenzung hat das Funkgerät nach " + std::to_string(limit_s_) +
                     " Sekunden freigegeben.");
}

void TransmitKeying::setOnAir(bool on) {
    if (on == on_air_) {
        return;
    }
    on_air_ = on;
    if (on_air_changed_) {
        on_air_changed_(on);
    }
}

void TransmitKeying::reportFailure(const std::string& text) {
    if (failure_told_) {
        return;
    }
    failure_told_ = true;
    messages_.report("Das Funkgerät kann nicht getastet werden: " + text);
}

}  // namespace marrekstal
