// SPDX-License-Identifier: GPL-3.0-or-later
// The target keys: selecting programmed targets, opening the target key editor in editing
// mode, and the serial target alarm that sends the selected targets in ascending order.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "runtime/utf8.h"

namespace marrekstal {

void Tmain::bindTargets() {
    for (int n = 1; n <= kTargetKeys; ++n) {
        panel_.onClick(targetKey(n), [this, n] { zieltaste(n); });
    }
    zielalarm_timer_->onTick([this] { zielalarm_timerTimer(); });
}

void Tmain::zieltaste(int n) {
    if (state_.zieleditor == 0) {
        // Unprogrammed keys and keys already sent in this serial alarm ignore the click.
        if (utf8Length(state_.ziel_code[static_cast<std::size_t>(n)]) == 5) {
            ziel_umschalten(n);
        }
    } else if (state_.zieleditor == 1) {
        if (observer_ != nullptr) {
            observer_->showTargetEditor(n);
        }
    }
}

void Tmain::ziel_umschalten(int n) {
    const std::string key = targetKey(n);
    if (panel_.at(key).text.isBlack()) {
        panel_.setTextColour(key, colours::red);
        panel_.setBold(key, true);
        const auto slot = static_cast<std::size_t>(n);
        panel_.setCaption(controls::alarmnummer, state_.ziel_code[slot]);
        const TargetKind* kind = targetKind(state_.ziel_art[slot]);
        panel_.setCaption(controls::doppelton_label, kind != nullptr ? kind->letter() : "");
        ++state_.ziele_gewaehlt;
        freigabe_pruefen("zielwahl");
        // The target's kind chooses its program: the function keys take no input, but a key
        // left down still counts for the first target.
        for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
            panel_.setEnabled(functionKey(i), false);
        }
        return;
    }
    panel_.setTextColour(key, colours::black);
    panel_.setBold(key, false);
    panel_.setCaption(controls::alarmnummer, "");
    panel_.setCaption(controls::doppelton_label, "");
    --state_.ziele_gewaehlt;
    if (state_.ziele_gewaehlt == 0) {
        freigabe_pruefen("zielwahl");
    }
}

void Tmain::zielalarm_timerTimer() {
    if (state_.ziel_sendung_laeuft != 0) {
        return;
    }
    if (state_.ziele_gewaehlt < 1) {
        // The serial alarm is over. The timer goes off first, so that a settings file that
        // cannot be read reports once instead of at every tick.
        ruhezustand();
        zielalarm_timer_->setEnabled(false);
        einstellungen_laden();
        return;
    }
    int n = 1;
    while (n <= kTargetKeys && panel_.at(targetKey(n)).text != colours::red) {
        ++n;
    }
    if (n > kTargetKeys) {
        return;
    }
    const auto slot = static_cast<std::size_t>(n);
    panel_.setCaption(controls::alarmnummer, state_.ziel_code[slot]);
    panel_.setCaption(controls::doppelton_label, "");
    // The radio is down in the pause before each target, whatever tail the last one had.
    keying_.cutTail();
    ports_.loop.sleep(600);
    state_.ziel_sendung_laeuft = 1;
    state_.ziel_code[slot] = std::string("0");  // not the bare literal: GCC 12 warns on it falsely
    panel_.setTextColour(targetKey(n), colours::black);
    panel_.setBold(targetKey(n), false);
    if (const TargetKind* kind = targetKind(state_.ziel_art[slot])) {
        if (kind->key != nullptr) {
            panel_.setDown(kind->key->name(), true);
            panel_.setCaption(controls::doppelton_label, kind->letter());
        }
        state_.doppelton_programm = kind->program;
    }
    // Each target has its own budget of double-tone retries.
    double_tone_first_failure_ = -1;
    fuenfton_senden();
    if (state_.ziele_gewaehlt < 1) {
        // The call's device did not open and no stream event will carry the alarm on: the
        // console is back at rest; the sent keys get their codes back.
        zielalarm_timer_->setEnabled(false);
        einstellungen_laden();
        return;
    }
    --state_.ziele_gewaehlt;
}

}  // namespace marrekstal
