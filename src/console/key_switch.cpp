// SPDX-License-Identifier: GPL-3.0-or-later
// The key switch, which locks and opens the panel's keys: the target keys, the keypad, the
// function keys, the Alarm keys and the speak key.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"

namespace marrekstal {

namespace {

// The digits and the clear key.
void enableKeypad(Panel& panel, bool enabled) {
    for (int d = 0; d <= 9; ++d) {
        panel.setEnabled(keypadKey(d), enabled);
    }
    panel.setEnabled(clearKey(), enabled);
}

}  // namespace

void Tmain::bindKeySwitch() {
    panel_.onClick(controls::schluessel_button, [this] { schluessel_buttonClick(); });
}

void Tmain::schluessel_buttonClick() {
    if (state_.schluessel_gesperrt >= 1) {
        panel_.setPicture(controls::schluessel_button, pictures::sch2);
        state_.schluessel_gesperrt = 0;
        bool selected = false;
        for (int n = 1; n <= kTargetKeys; ++n) {
            const std::string key = targetKey(n);
            panel_.setEnabled(key, true);
            if (panel_.at(key).text == colours::red) {
                selected = true;
            }
        }
        enableKeypad(panel_, true);
        freigabe_pruefen(selected ? "zielwahl" : "hand");
        // Both Alarm keys take a press again, whether the code is complete or not.
        panel_.setEnabled(controls::eGo, true);
        panel_.setEnabled(controls::eGo2, true);
        panel_.setEnabled(controls::sprechtaste_button, true);
        return;
    }

    panel_.setPicture(controls::schluessel_button, pictures::sch1);
    state_.schluessel_gesperrt = 1;
    for (int n = 1; n <= kTargetKeys; ++n) {
        panel_.setEnabled(targetKey(n), false);
    }
    enableKeypad(panel_, false);
    // The chosen siren program stays chosen: the function keys keep their down state.
    for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
        panel_.setEnabled(functionKey(i), false);
    }
    // Disabling releases a latched Alarm key, so a half-made two-hand release is forgotten.
    panel_.setEnabled(controls::eGo, false);
    panel_.setEnabled(controls::eGo2, false);
    panel_.setEnabled(controls::sprechtaste_button, false);
}

}  // namespace marrekstal
