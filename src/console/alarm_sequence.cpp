// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sequence: the two-hand release, the five-tone call, the 600 ms wait, and the
// after-call phase (double tone, wake call, hold or nothing) that ends in the idle state.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "signal/synthesizers.h"

namespace marrekstal {

void Tmain::bindSequence() {
    Doppelton_Out_->setFillHandler(
        [this](std::int16_t* b, int& size) { return Doppelton_OutFillBuffer(b, size); });
    Doppelton_Out_->setOnStart([this] { Doppelton_OutStart(); });
    Doppelton_Out_->setOnStop([this] { Doppelton_OutStop(); });
    warte_timer_->onTick([this] { warte_timerTimer(); });
    doppelton_timer_->onTick([this] { doppelton_timerTimer(); });
    weckruf_timer_->onTick([this] { weckruf_timerTimer(); });
}

void Tmain::twoHandRelease(const std::string& own, const std::string& other) {
    if (!panel_.at(own).down) {
        panel_.setDown(own, true);
    }
    if (panel_.at(other).down == panel_.at(own).down) {
        alarm_ausloesen();
    }
}

void Tmain::eGoClick() {
    twoHandRelease(controls::eGo, controls::eGo2);
}
void Tmain::eGo2Click() {
    twoHandRelease(controls::eGo2, controls::eGo);
}

void Tmain::alarm_ausloesen() {
    // A failed sound output is told once for this release, a serial alarm included.
    sound_failure_told_ = false;
    keying_.newRelease();
    if (state_.ziele_gewaehlt < 1) {
        double_tone_first_failure_ = -1;
        manual_release_ = true;
        fuenfton_senden();
        manual_release_ = false;
        return;
    }
    if (!zielalarm_timer_->enabled()) {
        // The targets go out in ascending key order.
        std::vector<std::string> codes;
        for (int n = 1; n <= kTargetKeys; ++n) {
            if (panel_.at(targetKey(n)).text == colours::red) {
                codes.push_back(state_.ziel_code[static_cast<std::size_t>(n)]);
            }
        }
        released_alarm_ = ReleasedAlarm{std::move(codes), ""};
    }
    state_.ziel_sendung_laeuft = 0;
    zielalarm_timer_->setEnabled(true);
}

void Tmain::warte_timerTimer() {
    doppelton_timer_->setEnabled(false);
    // A double tone that will not start is told to the operator, once the tick has done its
    // work (the message may hold the thread).
    std::string failure_text;
    int up = 0;
    for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
        if (!panel_.at(functionKey(i)).down) {
            ++up;
            continue;
        }
        if (Doppelton_Out_->Start()) {
            continue;
        }
        if (Doppelton_Out_->Running()) {
            // Still sounding for the call before: a dialog saved during that call gave the panel
            // back and the operator released again. It counts as begun, so its five seconds run
            // from now and end this sequence too, where waiting for a start that cannot come
            // would keep tone and wait going for ever.
            Doppelton_OutStart();
            continue;
        }
        failure_text = Doppelton_Out_->ErrorText();
        // A double tone that will not start is tried again at the next tick, but not for ever:
        // after five seconds the console gives up and returns to idle.
        if (double_tone_first_failure_ < 0) {
            double_tone_first_failure_ = ports_.loop.now();
        }
        if (ports_.loop.now() - double_tone_first_failure_ >= msToTicks(kDoubleToneRetryMs)) {
            double_tone_first_failure_ = -1;
            stopOutputs();
            keying_.stopNow();
            ruhezustand();
            break;
        }
    }
    if (up == 5) {
        if (state_.ohne_weckruf == 1) {
            // The call's end ended the transmission already, its tail may still run.
            stopOutputs();
            keying_.end(TransmitKeying::Reason::Alarm);
            ruhezustand();
            return;
        }
        weckruf_timer_->setInterval(settings_.warteschleife == "1" ? 3000 : 5000);
        weckruf_timer_->setEnabled(true);
        // The wake call or hold is still part of the transmission: the radio stays keyed.
        stopOutputs();
        weckruf_abspielen();
    }
    if (!failure_text.empty()) {
        reportSoundFailure(failure_text);
    }
}

void Tmain::Doppelton_OutStart() {
    double_tone_first_failure_ = -1;
    warte_timer_->setEnabled(false);
    doppelton_timer_->setEnabled(true);
}

void Tmain::doppelton_timerTimer() {
    Doppelton_Out_->StopNow();
}

void Tmain::Doppelton_OutStop() {
    doppelton_timer_->setEnabled(false);
    if (Doppelton_Out_->DeviceFailed()) {
        keying_.stopNow();
    } else {
        keying_.end(TransmitKeying::Reason::Alarm);
    }
    ruhezustand();
    if (Doppelton_Out_->DeviceFailed()) {
        reportSoundFailure(Doppelton_Out_->ErrorText());
    }
}

void Tmain::weckruf_timerTimer() {
    keying_.end(TransmitKeying::Reason::Alarm);
    ruhezustand();
}

bool Tmain::Doppelton_OutFillBuffer(std::int16_t* buffer, int& size) {
    const auto p = static_cast<std::size_t>(state_.doppelton_programm);
    const bool known = p < state_.doppelton_f1.size();
    fillDoubleTone(buffer, size / 2, Doppelton_Out_->BuffersFilled(),
                   known ? state_.doppelton_f1[p] : 0, known ? state_.doppelton_f2[p] : 0,
                   Doppelton_Out_->FrameRate());
    return true;
}

void Tmain::weckruf_abspielen() {
    if (state_.ohne_weckruf == 1) {
        return;
    }
    const auto clip = findClip(settings_.warteschleife == "1" ? "stille" : "weck");
    if (!clip || ports_.clips == nullptr) {
        return;
    }
    // The wake call or the hold that cannot sound is told, so that silence never goes unsaid.
    if (!ports_.clips->play(*clip)) {
        keying_.stopNow();
        reportSoundFailure(kClipNotPlayed);
    }
}

}  // namespace marrekstal
