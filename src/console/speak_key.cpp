// SPDX-License-Identifier: GPL-3.0-or-later
// The speak key, which keys the radio for a spoken message: transmit and receive lamps on for
// a while and a stored clip, the radio sound or the announcement.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "signal/wav.h"

namespace marrekstal {

void Tmain::bindSpeakKey() {
    panel_.onClick(controls::sprechtaste_button, [this] { sprechtaste_buttonClick(); });
    durchsagetimer_->onTick([this] { durchsagetimerTimer(); });
}

void Tmain::sprechtaste_buttonClick() {
    keying_.newRelease();
    keying_.begin(TransmitKeying::Reason::Speech, [this] { startSpeakKeyClip(); });
}

void Tmain::startSpeakKeyClip() {
    // The receive lamp's twin on the second panel belongs to the alarm, not to the speak key.
    setTransmitLamp(true);
    panel_.setLamp(lamps::empfang, true);

    const bool announcement = state_.durchsage == 1;
    const char* name = announcement ? "eins" : "funk";
    const auto clip = findClip(name);
    if (!clip) {
        keying_.end(TransmitKeying::Reason::Speech);
        return;
    }
    durchsagetimer_->setInterval(announcement ? 7800 : 500);
    const bool playing = ports_.clips != nullptr && ports_.clips->play(*clip);
    // A second click while the lamps are lit replays the clip; the timer, already on with the
    // same interval, keeps its count, so the lamps go out when the first click's time is up.
    durchsagetimer_->setEnabled(true);
    if (playing) {
        // To the whole millisecond after the clip's last sample.
        const Ticks length = wavDuration(*clip);
        keying_.endAfter(TransmitKeying::Reason::Speech,
                         static_cast<int>((length + kTicksPerMs - 1) / kTicksPerMs));
    } else {
        // The lamps still go out on time; the operator hears nothing and is told so.
        keying_.end(TransmitKeying::Reason::Speech);
        ports_.messages.report(std::string("Der Klang \"") + name +
                               "\" kann nicht abgespielt werden.");
    }
}

void Tmain::durchsagetimerTimer() {
    setTransmitLamp(false);
    panel_.setLamp(lamps::empfang, false);
    durchsagetimer_->setEnabled(false);
}

}  // namespace marrekstal
