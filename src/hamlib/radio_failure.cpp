// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/radio_failure.h"

#include <hamlib/rig.h>

namespace marrekstal {

namespace {

// Forms the subject of a German sentence and leaves it open: no full stop and no trailing space,
// because cause() and radioNotConfirmed() append text that starts with a space and the verb. A RIG
// line with modell 1, anschluss "/dev/ttyS0" and ptt_leitung "RTS" reads "Das Funkgerät
// (Hamlib-Modell 1) an /dev/ttyS0 mit PTT über RTS".
std::string tried(const RadioLine& line) {
    if (line.art == "RIGCTLD") {
        return "rigctld unter " + line.anschluss;
    }
    if (line.art == "RIG") {
        std::string text = "Das Funkgerät (Hamlib-Modell " + std::to_string(line.modell) + ") an " +
                           line.anschluss;
        if (line.ptt_leitung != "CAT") {
            text += " mit PTT über " + line.ptt_leitung;
            if (line.ptt_leitung == "CM108") {
                // The GPIO as the user counts it, from 1: gpio 3 is shown as 3, though
                // hamlibSetup() hands Hamlib bit 2.
                text += "-GPIO " + std::to_string(line.gpio);
            }
            if (!line.ptt_anschluss.empty()) {
                text += " an " + line.ptt_anschluss;
            }
        }
        return text;
    }
    if (line.art == "CM108") {
        return "Der CM108-Ausgang GPIO " + std::to_string(line.gpio) + " an " + line.anschluss;
    }
    return "Die Leitung " + line.art + " an " + line.anschluss;
}

// What a user checks first, by kind of line and failure.
std::string cause(const RadioLine& line, int code) {
    const bool network = line.art == "RIGCTLD";
    const bool hid = line.art == "CM108";
    // The cases are Hamlib's positive constants, so radioFailure() has to drop the sign first; a
    // negative code would end in the default text.
    switch (code) {
        case RIG_EIO:
            if (network) {
                return " ist nicht erreichbar. Läuft rigctld, und stimmen Rechner und Port?";
            }
            if (hid) {
                return " lässt sich nicht öffnen. Gibt es das Gerät, und "
                       "erlaubt eine udev-Regel den Zugriff auf hidraw?";
            }
            return " lässt sich nicht öffnen. Gibt es den Anschluss, und gehört "
                   "der Benutzer zur Gruppe dialout?";
        case RIG_ETIMEOUT:
            return network ? " antwortet nicht. Läuft dort wirklich rigctld?"
                           : " antwortet nicht. Ist das Funkgerät eingeschaltet, und stimmen "
                             "Modell und Geschwindigkeit?";
        case RIG_EPROTO:
            return network ? " antwortet unverständlich. Läuft dort wirklich rigctld?"
                           : " antwortet unverständlich. Stimmt das Modell?";
        case RIG_ECONF:
        case RIG_EINVAL:
            return " ist so nicht einstellbar. Stimmen Art und Anschluss?";
        default:
            return " meldet einen Fehler.";
    }
}

}  // namespace

// Takes no error code, since Hamlib has not answered yet; the closing question therefore depends
// on line.art alone.
std::string radioNotConfirmed(const RadioLine& line, int ms) {
    return tried(line) + " hat die Tastung nach " + std::to_string(ms) +
           " ms noch nicht bestätigt." +
           (line.art == "RIGCTLD" ? " Läuft dort wirklich rigctld, und antwortet es?"
                                  : " Ist das Funkgerät eingeschaltet und richtig eingestellt?");
}

std::string radioFailure(const RadioLine& line, int code, const char* hamlib_text) {
    if (code < 0) {
        code = -code;  // Hamlib 4 answers its numbers negated
    }
    std::string text = tried(line) + cause(line, code);
    // A std::string must not be built from null, so a missing text becomes an empty one.
    std::string own = hamlib_text != nullptr ? hamlib_text : "";
    // Trailing line ends would push the closing bracket onto a new line; the empty() test comes
    // first because back() needs a character.
    while (!own.empty() && (own.back() == '\n' || own.back() == '\r' || own.back() == ' ')) {
        own.pop_back();
    }
    // Without a text the number stands in: code -6 and null give "(Hamlib: Fehler 6)".
    text += " (Hamlib: " + (own.empty() ? "Fehler " + std::to_string(code) : own) + ")";
    return text;
}

}  // namespace marrekstal
