// The key switch, which locks and opens the panel's keys: the target keys, the keypad, the
// function keys, the Alarm keys and the speak key.
#include <string>

#include "console/tmain.h"

namespace marrekstal {

void Tmain::bindKeySwitch() {
    panel_.onClick("schluessel_button", [this] { schluessel_buttonClick(); });
}

void Tmain::schluessel_buttonClick() {
    if (state_.schluessel_gesperrt >= 1) {
        panel_.setPicture("schluessel_button", "sch2");
        state_.schluessel_gesperrt = 0;
        bool selected = false;
        for (int n = 1; n <= 50; ++n) {
            const std::string key = "zielbutton_" + std::to_string(n);
            panel_.setEnabled(key, true);
            if (panel_.at(key).text == colours::red) {
                selected = true;
            }
        }
        for (int k = 1; k <= 11; ++k) {
            panel_.setEnabled("Button" + std::to_string(k), true);
        }
        freigabe_pruefen(selected ? "zielwahl" : "hand");
        // Both Alarm keys take a press again, whether the code is complete or not.
        panel_.setEnabled("eGo", true);
        panel_.setEnabled("eGo2", true);
        panel_.setEnabled("sprechtaste_button", true);
        return;
    }

    panel_.setPicture("schluessel_button", "sch1");
    state_.schluessel_gesperrt = 1;
    for (int n = 1; n <= 50; ++n) {
        panel_.setEnabled("zielbutton_" + std::to_string(n), false);
    }
    for (int k = 1; k <= 11; ++k) {
        panel_.setEnabled("Button" + std::to_string(k), false);
    }
    // The chosen siren program stays chosen: the function keys keep their down state.
    for (int i = 0; i < 5; ++i) {
        panel_.setEnabled(functionKey(i), false);
    }
    // Disabling releases a latched Alarm key, so a half-made two-hand release is forgotten.
    panel_.setEnabled("eGo", false);
    panel_.setEnabled("eGo2", false);
    panel_.setEnabled("sprechtaste_button", false);
}

}  // namespace marrekstal
