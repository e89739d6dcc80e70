// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the power-on reset, the return to idle and stopping the outputs.
#include <string>

#include "config/radio_settings.h"
#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "signal/synthesizers.h"

namespace marrekstal {

Tmain::Tmain(ConsolePorts ports) : ports_(std::move(ports)), keying_(ports_.loop, ports_.messages) {
    AudioOut1_ =
        std::make_unique<OutputStream>(ports_.loop, ports_.sound.makeDevice(streams::AudioOut1));
    AudioOut1_->setFillHandler(
        [this](std::int16_t* b, int& size) { return AudioOut1FillBuffer(b, size); });
    AudioOut1_->setOnStart([this] { AudioOut1Start(); });
    AudioOut1_->setOnStop([this] { AudioOut1Stop(); });

    Doppelton_Out_ = std::make_unique<OutputStream>(
        ports_.loop, ports_.sound.makeDevice(streams::Doppelton_Out));

    warte_timer_ = ports_.loop.createTimer("warte_timer", kWaitMs);
    doppelton_timer_ = ports_.loop.createTimer("doppelton_timer", 5000);
    weckruf_timer_ = ports_.loop.createTimer("weckruf_timer", 5000);
    zielalarm_timer_ = ports_.loop.createTimer("zielalarm_timer", 100);
    durchsagetimer_ = ports_.loop.createTimer("durchsagetimer", 500);

    bindPanel();
    bindSequence();
    bindKeySwitch();
    bindSpeakKey();
    bindTargets();
    rest_watch_ = ports_.loop.afterEveryDispatch([this] { tellRest(); });
    keying_.onAirChanged([this](bool on) {
        setTransmitLamp(senden_lampe_);
        if (observer_ != nullptr) {
            observer_->radioKeyed(on);
        }
    });
    keying_.setSoundClock({[this] { return ports_.sound.heardInMs(); },
                           [this] { return ports_.sound.startHeardInMs(); },
                           [this] { ports_.sound.ready(); }});
}

Tmain::~Tmain() = default;

void Tmain::FormCreate() {
    state_.version = kVersion;
    const std::string caption = std::string(kApplicationTitle) + " - v" + state_.version;
    try {
        grundstellung();
    } catch (...) {
        // The caption is set before the error reaches the top-level handler.
        panel_.setCaption(controls::main, caption);
        throw;
    }
    panel_.setCaption(controls::main, caption);
    if (settings_.update_aktiv == "1") {
        nach_update_suchen();
    }
}

// Destroys AudioOut1_ for good, which is why stopOutputs and alarmRuns test the pointer before
// using it.
void Tmain::FormClose() {
    if (AudioOut1_) {
        AudioOut1_->StopNow();
        AudioOut1_.reset();
    }
    keying_.stopNow();
}

void Tmain::grundstellung() {
    state_.bayern = 0;
    state_.ziele_gewaehlt = 0;
    state_.ziel_sendung_laeuft = 0;
    state_.schluessel_gesperrt = 0;
    state_.ohne_weckruf = 0;

    // A load stopped by a bad entry still leaves the console idle and usable; the error then
    // goes on to the caller.
    std::exception_ptr load_error;
    try {
        einstellungen_laden();
    } catch (...) {
        load_error = std::current_exception();
    }

    for (std::size_t p = 1; p < kDoubleTonePrograms.size(); ++p) {
        state_.doppelton_f1[p] = kDoubleTonePrograms[p].f1;
        state_.doppelton_f2[p] = kDoubleTonePrograms[p].f2;
    }
    state_.doppelton_programm = 0;
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
        state_.funktionstaste[i] = kFunctionKeys[i].letter;
    }
    ruhezustand();
    ausgabe_stoppen();
    loadRadioSettings();

    if (load_error) {
        std::rethrow_exception(load_error);
    }
}

// The transmit lamp is lit while the console sends, as the device lights it, and also while a
// radio it keys is on the air: through the lead before the call and the tail after the last tone.
void Tmain::setTransmitLamp(bool sending) {
    senden_lampe_ = sending;
    panel_.setLamp(lamps::senden, sending || keying_.onAir());
}

void Tmain::loadRadioSettings() {
    std::string problem;
    const RadioSettings radio = readRadioSettings(ports_.settings.open(), problem);
    const bool keyed = radio.ptt && ports_.transmitter != nullptr;
    if (ports_.transmitter != nullptr) {
        // A radio switched off is let go, so that its port is free for other programs.
        ports_.transmitter->setLine(keyed ? radioLine(radio) : RadioLine{});
    }
    keying_.setTransmitter(keyed ? ports_.transmitter : nullptr);
    keying_.setTiming(radio.vorlauf, radio.nachlauf, radio.sendezeitbegrenzung);
    if (!problem.empty()) {
        ports_.messages.report(problem + "\rDas Funkgerät wird nicht getastet.");
    }
}

// The disabled window takes no input but keeps its look: the keys paint from their own flags.
void Tmain::setWindowEnabled(bool enabled) {
    panel_.setEnabled(controls::main, enabled);
}

void Tmain::ruhezustand() {
    if (state_.ziele_gewaehlt > 0) {
        // Between the targets of a serial alarm: lamps, Alarm keys and the window stay.
        state_.ziel_sendung_laeuft = 0;
        panel_.setCaption(controls::alarmnummer, "");
        panel_.setCaption(controls::doppelton_label, "");
        weckruf_timer_->setEnabled(false);
        for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
            panel_.setDown(functionKey(i), false);
        }
        return;
    }

    setWindowEnabled(true);
    state_.ziel_sendung_laeuft = 0;
    panel_.setCaption(controls::alarmnummer, "");
    panel_.setCaption(controls::doppelton_label, "");
    panel_.setLamp(lamps::alarmfreigabe, false);
    setTransmitLamp(false);
    panel_.setLamp(lamps::empfang, false);
    for (const char* key : {controls::eGo, controls::eGo2}) {
        panel_.setEnabled(key, false);
        panel_.setDown(key, false);
    }
    panel_.setLamp(lamps::empfang_400, false);
    panel_.setLamp(lamps::alarmfreigabe_400, false);
    weckruf_timer_->setEnabled(false);
    for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
        panel_.setDown(functionKey(i), false);
        panel_.setEnabled(functionKey(i), false);
    }
    for (int n = 1; n <= kTargetKeys; ++n) {
        const std::string key = targetKey(n);
        panel_.setTextColour(key, colours::black);
        panel_.setBold(key, false);
    }
}

void Tmain::ausgabe_stoppen() {
    stopOutputs();
    // What the card still holds of the sound cut off goes out keyed.
    keying_.stopNow(true);
}

// Leaves the radio keyed; ausgabe_stoppen cuts that as well. The wake, target and speak key timers
// also run on: ruhezustand stops the first, and the other two switch themselves off in their
// ticks.
void Tmain::stopOutputs() {
    if (AudioOut1_) {
        AudioOut1_->StopFeeding();
    }
    Doppelton_Out_->StopFeeding();
    warte_timer_->setEnabled(false);
    doppelton_timer_->setEnabled(false);
}

// Adds to alarmRuns what can be busy without an alarm: the speak key's lamps and the radio,
// including its lead.
bool Tmain::atRest() const {
    return !alarmRuns() && !durchsagetimer_->enabled() && !keying_.keyed() &&
           !keying_.waitingForLead();
}

void Tmain::tellRest() {
    const bool rest = atRest();
    if (rest) {
        // A release whose call never went on air started no alarm.
        released_alarm_.reset();
    }
    if (rest && !told_at_rest_ && observer_ != nullptr) {
        observer_->backAtRest();
    }
    told_at_rest_ = rest;
}

bool Tmain::alarmRuns() const {
    return !panel_.at(controls::main).enabled || (AudioOut1_ && AudioOut1_->Running()) ||
           Doppelton_Out_->Running() || warte_timer_->enabled() || doppelton_timer_->enabled() ||
           weckruf_timer_->enabled() || zielalarm_timer_->enabled();
}

std::string Tmain::effectiveCode() const {
    const std::string& display = panel_.at(controls::alarmnummer).caption;
    if (state_.ziele_gewaehlt > 0) {
        return display;
    }
    if (settings_.eingabe_laenge == 3) {
        return settings_.kennung + display;
    }
    if (settings_.eingabe_laenge == 5) {
        return display;
    }
    return "";
}

}  // namespace marrekstal
