// Code entry on the keypad, the siren programs of the function keys, and the readiness check
// that lights the readiness lamp and enables the Alarm keys once the code is complete.
#include <string>

#include "console/tmain.h"
#include "runtime/utf8.h"

namespace marrekstal {

void Tmain::bindPanel() {
    for (int k = 1; k <= 9; ++k) {
        panel_.onClick("Button" + std::to_string(k), [this, k] { ziffer_eingeben(k); });
    }
    panel_.onClick("Button10", [this] { ziffer_eingeben(0); });
    panel_.onClick("Button11", [this] { Button11Click(); });

    // The W key selects program 4, or 6 in the Bavarian variant (where it reads "K").
    panel_.onClick("button_f", [this] { funktion_waehlen(1, "f"); });
    panel_.onClick("button_p", [this] { funktion_waehlen(2, "p"); });
    panel_.onClick("button_w", [this] { funktion_waehlen(state_.bayern > 0 ? 6 : 4, "w"); });
    panel_.onClick("button_a", [this] { funktion_waehlen(7, "a"); });
    panel_.onClick("button_e", [this] { funktion_waehlen(8, "e"); });

    panel_.onClick("eGo", [this] { eGoClick(); });
    panel_.onClick("eGo2", [this] { eGo2Click(); });
}

void Tmain::ziffer_eingeben(int z) {
    if (state_.ziele_gewaehlt > 0) {
        return;
    }
    const std::string& display = panel_.at("alarmnummer").caption;
    if (static_cast<std::int64_t>(utf8_length(display)) < settings_.eingabe_laenge) {
        panel_.setCaption("alarmnummer", display + std::to_string(z));
        freigabe_pruefen("hand");
    }
}

void Tmain::Button11Click() {
    state_.ziele_gewaehlt = 0;
    ruhezustand();
}

void Tmain::funktion_waehlen(int programm, const std::string& taste) {
    if (static_cast<std::int64_t>(utf8_length(panel_.at("alarmnummer").caption)) !=
        settings_.eingabe_laenge) {
        state_.doppelton_programm = 0;
        panel_.setCaption("doppelton_label", "");
        return;
    }
    state_.doppelton_programm = programm;
    std::string letter(1, static_cast<char>(taste[0] - 'a' + 'A'));
    if (state_.bayern == 1 && taste == "w") {
        letter = "K";
    }
    panel_.setCaption("doppelton_label", letter);
    if (!panel_.at("button_" + taste).down) {
        state_.doppelton_programm = 0;
        panel_.setCaption("doppelton_label", "");
    }
}

void Tmain::freigabe_pruefen(const std::string& quelle) {
    const bool ready = utf8_length(effectiveCode()) == 5;
    panel_.setLamp("alarmfreigabean", "alarmfreigabeaus", ready);
    panel_.setLamp("alarmfreigabean_400", "alarmfreigabeaus_400", ready);
    panel_.setEnabled("eGo", ready);
    panel_.setEnabled("eGo2", ready);
    if (!ready || quelle == "hand") {
        for (int i = 0; i < 5; ++i) {
            panel_.setEnabled(functionKey(i), ready);
        }
    }
}

}  // namespace marrekstal
