// SPDX-License-Identifier: GPL-3.0-or-later
// The five-tone call: the tone plan from the effective code, the stream that plays it, and
// the lamps while it is keyed.
#include "console/tmain.h"
#include "panel/control_names.h"
#include "runtime/utf8.h"
#include "signal/synthesizers.h"

namespace marrekstal {

void Tmain::fuenfton_senden() {
    if (!AudioOut1_ || AudioOut1_->Running() ||
        (keying_.waitingForLead() && keying_.active(TransmitKeying::Reason::Alarm))) {
        return;
    }
    const std::string code = effectiveCode();
    if (utf8Length(code) != 5) {
        return;
    }
    setWindowEnabled(false);
    sending_code_ = code;
    if (manual_release_) {
        released_alarm_ = ReleasedAlarm{{code}, panel_.at(controls::doppelton_label).caption};
    }
    state_.ziffern = toneIndices(code);
    buildTonePlan(state_.ziffern, *settings_.tonsystem, state_.tonfolge);
    keying_.begin(TransmitKeying::Reason::Alarm, [this] { startCallStream(); });
}

void Tmain::startCallStream() {
    if (!AudioOut1_->Start()) {
        keying_.stopNow();
        if (!AudioOut1_->OpenedAtLastStart()) {
            // No event of the stream will come to carry the sequence on: back to idle, the
            // whole serial alarm included, so the panel is never left without input.
            state_.ziele_gewaehlt = 0;
            ruhezustand();
        }
        reportSoundFailure(AudioOut1_->ErrorText());
    }
}

bool Tmain::AudioOut1FillBuffer(std::int16_t* buffer, int& size) {
    return fillFiveTone(buffer, size / 2, AudioOut1_->BuffersFilled(), state_.tonfolge,
                        *settings_.tonsystem, AudioOut1_->FrameRate());
}

void Tmain::AudioOut1Start() {
    setTransmitLamp(true);
    panel_.setLamp(lamps::empfang, true);
    panel_.setLamp(lamps::empfang_400, true);
    if (released_alarm_ && observer_ != nullptr) {
        observer_->alarmStarted(released_alarm_->codes, released_alarm_->program);
    }
    released_alarm_.reset();
}

void Tmain::AudioOut1Stop() {
    warte_timer_->setEnabled(true);
    // A call cut short by a failed sound output: the sequence goes on, and the operator is told.
    if (AudioOut1_->DeviceFailed()) {
        keying_.stopNow();
        reportSoundFailure(AudioOut1_->ErrorText());
        return;
    }
    if (nothingFollowsTheCall()) {
        keying_.end(TransmitKeying::Reason::Alarm);
    }
    if (observer_ != nullptr) {
        observer_->callSent(sending_code_);
    }
}

bool Tmain::nothingFollowsTheCall() const {
    for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
        if (panel_.at(functionKey(i)).down) {
            return false;
        }
    }
    return state_.ohne_weckruf == 1;
}

void Tmain::reportSoundFailure(const std::string& text) {
    if (sound_failure_told_) {
        return;
    }
    sound_failure_told_ = true;
    const std::string message = "Audio Out failed because: \r" + text;
    if (observer_ != nullptr) {
        observer_->soundFailed(message);
    }
    ports_.messages.report(message);
}

}  // namespace marrekstal
