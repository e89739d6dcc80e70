#include "console/transmit_keying.h"

#include <string>

namespace marrekstal {

TransmitKeying::TransmitKeying(Scheduler& loop, ErrorSink& messages)
    : loop_(loop), messages_(messages) {
    lead_timer_ = loop_.createTimer("vorlauf_timer", 1);
    lead_timer_->onTick([this] { leadDone(); });
    tail_timer_ = loop_.createTimer("nachlauf_timer", 1);
    tail_timer_->onTick([this] {
        tail_timer_->setEnabled(false);
        setKeyed(false);
    });
    limit_timer_ = loop_.createTimer("sendezeit_timer", kDefaultLimitSeconds * 1000);
    limit_timer_->onTick([this] { limitReached(); });
    speech_timer_ = loop_.createTimer("sprechklang_timer", 1);
    speech_timer_->onTick([this] { end(Reason::Speech); });
    radio_timer_ = loop_.createTimer("tastung_timer", 1);
    radio_timer_->onTick([this] {
        radio_timer_->setEnabled(false);
        tellRadio(keyed_);
    });
}

TransmitKeying::~TransmitKeying() {
    setTransmitter(nullptr);
}

void TransmitKeying::setTransmitter(Transmitter* transmitter) {
    if (transmitter == transmitter_) {
        return;
    }
    stopNow();
    if (transmitter_ != nullptr) {
        transmitter_->setFailureHandler(nullptr);
    }
    transmitter_ = transmitter;
    if (transmitter_ != nullptr) {
        transmitter_->setFailureHandler([this](const std::string& text) { reportFailure(text); });
    }
}

void TransmitKeying::setTiming(int lead_ms, int tail_ms, int limit_s, int start_delay_ms) {
    lead_ms_ = lead_ms;
    tail_ms_ = tail_ms;
    limit_s_ = limit_s;
    start_delay_ms_ = start_delay_ms;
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
    // A radio already up (or one the time limit freed) needs no lead.
    if (keyed_ || limited_ || lead_ms_ <= 0) {
        setKeyed(!limited_);
        sound();
        return;
    }
    setKeyed(true);
    held_back_[i] = std::move(sound);
    lead_timer_->setInterval(lead_ms_);
    lead_timer_->setEnabled(true);
}

void TransmitKeying::leadDone() {
    lead_timer_->setEnabled(false);
    // The alarm before the speak key, as they were keyed; each runs whole before the next.
    for (auto& held : held_back_) {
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
    if (tail_ms_ <= 0) {
        setKeyed(false);
        return;
    }
    tail_timer_->setInterval(tail_ms_);
    tail_timer_->setEnabled(true);
}

void TransmitKeying::stopNow() {
    active_ = {};
    held_back_ = {};
    limited_ = false;
    lead_timer_->setEnabled(false);
    tail_timer_->setEnabled(false);
    speech_timer_->setEnabled(false);
    setKeyed(false, true);
}

void TransmitKeying::cutTail() {
    if (tail_timer_->enabled() || (!keyed_ && radio_keyed_)) {
        tail_timer_->setEnabled(false);
        setKeyed(false, true);
    }
}

void TransmitKeying::setKeyed(bool on, bool at_once) {
    if (on != keyed_) {
        keyed_ = on;
        if (on) {
            limit_timer_->setInterval(limit_s_ * 1000);
            limit_timer_->setEnabled(true);
        } else {
            limit_timer_->setEnabled(false);
        }
    }
    if (transmitter_ == nullptr) {
        return;
    }
    if (on == radio_keyed_) {
        radio_timer_->setEnabled(false);
        return;
    }
    if (at_once || start_delay_ms_ <= 0) {
        radio_timer_->setEnabled(false);
        tellRadio(on);
        return;
    }
    // A change already on its way keeps its time.
    if (!radio_timer_->enabled()) {
        radio_timer_->setInterval(start_delay_ms_);
        radio_timer_->setEnabled(true);
    }
}

void TransmitKeying::tellRadio(bool on) {
    if (on != radio_keyed_ && transmitter_ != nullptr) {
        radio_keyed_ = on;
        transmitter_->key(on);
    }
}

void TransmitKeying::limitReached() {
    tail_timer_->setEnabled(false);
    limited_ = active_[0] || active_[1];
    setKeyed(false, true);
    messages_.report("Die Sendezeitbegrenzung hat das Funkgerät nach " + std::to_string(limit_s_) +
                     " Sekunden freigegeben.");
}

void TransmitKeying::reportFailure(const std::string& text) {
    if (failure_told_) {
        return;
    }
    failure_told_ = true;
    messages_.report("Das Funkgerät kann nicht getastet werden: " + text);
}

}  // namespace marrekstal
