// SPDX-License-Identifier: GPL-3.0-or-later
// The computer keyboard on the console: both Ctrl keys release the alarm, the letters press
// the function keys, Esc clears, and the keypad's digits enter the code.
#include <string>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"

namespace marrekstal {

namespace {

// The function key a letter presses, by the letter on its face, or null. The Bavarian variant
// has its yellow K key where the others have W.
const FunctionKey* pressedFunctionKey(int key, std::int32_t bayern) {
    if (bayern != 0 && bayern != 1) {
        return nullptr;
    }
    for (const FunctionKey& function_key : kFunctionKeys) {
        if (function_key.captionIn(bayern == 1)[0] == key) {
            return &function_key;
        }
    }
    return nullptr;
}

constexpr int kPressMs = 100;

}  // namespace

void Tmain::FormKeyDown(int key) {
    // Both Ctrl keys are the keyboard's two-hand release, whichever key this event is.
    if (taste_unten(vk::left_control) && taste_unten(vk::right_control) &&
        panel_.at(controls::eGo).enabled) {
        eGoClick();
        eGo2Click();
    }
    if (const FunctionKey* pressed = pressedFunctionKey(key, state_.bayern)) {
        taste_betaetigen(pressed->letter);
    }
    freigabe_pruefen("hand");
    if (state_.variante_100 != 0) {
        return;
    }
    // The lowest key down decides, not this event's key: a held mouse button, Shift or Ctrl
    // hides Esc and the digits, and a held digit is entered again at any key event.
    if (erste_gedrueckte_taste() == vk::escape) {
        state_.ziele_gewaehlt = 0;
    }
    const int lowest = erste_gedrueckte_taste();
    if (lowest == vk::escape) {
        ruhezustand();
        return;
    }
    if (lowest >= vk::numpad_0 && lowest <= vk::numpad_0 + 9) {
        ziffer_eingeben(lowest - vk::numpad_0);
    }
}

int Tmain::erste_gedrueckte_taste() const {
    return ports_.keyboard != nullptr ? ports_.keyboard->lowestDown() : -1;
}

bool Tmain::taste_unten(int vk) const {
    return ports_.keyboard != nullptr && ports_.keyboard->physicallyDown(vk);
}

void Tmain::taste_betaetigen(const std::string& taste) {
    if (panel_.at(coverName(taste)).visible) {
        return;
    }
    // The press at the key's corner, held for a moment in which nothing else is handled.
    const std::string key = functionKeyName(taste);
    panel_.programPress(key);
    ports_.loop.sleep(kPressMs);
    panel_.mouseRelease(key, true);
}

}  // namespace marrekstal
