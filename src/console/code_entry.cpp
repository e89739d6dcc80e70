// SPDX-License-Identifier: GPL-3.0-or-later
// Code entry on the keypad, the siren programs of the function keys, and the readiness check
// that lights the readiness lamp and enables the Alarm keys once the code is complete.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "runtime/utf8.h"

namespace marrekstal {

void Tmain::bindPanel() {
    for (int d = 0; d <= 9; ++d) {
        panel_.onClick(keypadKey(d), [this, d] { ziffer_eingeben(d); });
    }
    panel_.onClick(clearKey(), [this] { Button11Click(); });

    // Each function key selects its program; the Bavarian variant's K key selects its own.
    for (const FunctionKey& key : kFunctionKeys) {
        panel_.onClick(key.name(), [this, &key] {
            funktion_waehlen(key.programIn(state_.bayern > 0), key.letter);
        });
    }

    panel_.onClick(controls::eGo, [this] { eGoClick(); });
    panel_.onClick(controls::eGo2, [this] { eGo2Click(); });
}

void Tmain::ziffer_eingeben(int z) {
    if (state_.ziele_gewaehlt > 0) {
        return;
    }
    const std::string& display = panel_.at(controls::alarmnummer).caption;
    if (static_cast<std::int64_t>(utf8Length(display)) < settings_.eingabe_laenge) {
        panel_.setCaption(controls::alarmnummer, display + std::to_string(z));
        freigabe_pruefen("hand");
    }
}

void Tmain::Button11Click() {
    state_.ziele_gewaehlt = 0;
    ruhezustand();
}

void Tmain::funktion_waehlen(int programm, const std::string& taste) {
    if (static_cast<std::int64_t>(utf8Length(panel_.at(controls::alarmnummer).caption)) !=
        settings_.eingabe_laenge) {
        state_.doppelton_programm = 0;
        panel_.setCaption(controls::doppelton_label, "");
        return;
    }
    state_.doppelton_programm = programm;
    const FunctionKey* key = findFunctionKey(taste);
    panel_.setCaption(controls::doppelton_label,
                      key != nullptr ? key->captionIn(state_.bayern == 1) : "");
    if (!panel_.at(functionKeyName(taste)).down) {
        state_.doppelton_programm = 0;
        panel_.setCaption(controls::doppelton_label, "");
    }
}

void Tmain::freigabe_pruefen(const std::string& quelle) {
    const bool ready = utf8Length(effectiveCode()) == 5;
    panel_.setLamp(lamps::alarmfreigabe, ready);
    panel_.setLamp(lamps::alarmfreigabe_400, ready);
    panel_.setEnabled(controls::eGo, ready);
    panel_.setEnabled(controls::eGo2, ready);
    if (!ready || quelle == "hand") {
        for (std::size_t i = 0; i < state_.funktionstaste.size(); ++i) {
            panel_.setEnabled(functionKey(i), ready);
        }
    }
}

}  // namespace marrekstal
