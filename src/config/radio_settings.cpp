// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/radio_settings.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "config/integer_value.h"
#include "config/settings_schema.h"
#include "runtime/console_error.h"

namespace marrekstal {

namespace {

// The whole-number keys, each with its range.
struct NumberKey {
    Setting setting;
    // A pointer to member lets one table drive the reading, the range check and the writing, so a
    // new row takes part in all three.
    int RadioSettings::*field;
    int min;
    int max;
};
// Both bounds are allowed values: a Vorlauf of 2000 passes and 2001 is reported.
constexpr NumberKey kNumberKeys[] = {
    {Setting::Modell, &RadioSettings::modell, 1, 2147483647},
    {Setting::Vorlauf, &RadioSettings::vorlauf, 0, 2000},
    {Setting::Nachlauf, &RadioSettings::nachlauf, 0, 2000},
    {Setting::Sendezeitbegrenzung, &RadioSettings::sendezeitbegrenzung, 5, 600},
    {Setting::GPIO, &RadioSettings::gpio, 1, 8},
};

// The keys whose value is one of a few words.
struct ChoiceKey {
    Setting setting;
    std::string RadioSettings::*field;
    const char* const* first;
    // One past the last word, as std::end gives it, so a search that returns it has found nothing.
    const char* const* last;
    const char* choices;  // as the operator is told them
};
const ChoiceKey kChoiceKeys[] = {
    {Setting::Handshake, &RadioSettings::handshake, std::begin(kHandshakes), std::end(kHandshakes),
     "STANDARD, KEIN, XONXOFF oder HARDWARE"},
    {Setting::PTTLeitung, &RadioSettings::ptt_leitung, std::begin(kPttLines), std::end(kPttLines),
     "CAT, RTS, DTR oder CM108"},
};

// The on/off keys.
struct SwitchKey {
    Setting setting;
    bool RadioSettings::*field;
};
// PTT is not in this table because readRadioSettings handles it apart: its value decides whether
// faults in the other keys are reported.
constexpr SwitchKey kSwitchKeys[] = {
    {Setting::Invertiert, &RadioSettings::invertiert},
    {Setting::AndereLeitung, &RadioSettings::andere_leitung},
};

// Joins messages with a carriage return between them and none at the front, so two faults become
// "a\rb" and a caller can still test for an empty text.
void add(std::string& problem, const std::string& line) {
    if (!problem.empty()) {
        problem += '\r';
    }
    problem += line;
}

std::string outOfRange(const std::string& value, const NumberKey& k) {
    return "'" + value + "' ist kein gültiger Wert für " + settingKey(k.setting).name + " (" +
           std::to_string(k.min) + " bis " + std::to_string(k.max) + ")";
}

// The match is exact, case included: "rig" is not taken for "RIG".
bool knownKind(const std::string& art) {
    return std::find(std::begin(kRadioKinds), std::end(kRadioKinds), art) != std::end(kRadioKinds);
}

// host:port, with a port of 1 to 65535, or a host alone, which means rigctld's own port.
bool hostAndPort(const std::string& text) {
    if (text.find_first_of(" \t") != std::string::npos) {
        return false;
    }
    // The last colon divides host from port: "funk:4532" yields port 4532, while "funk:" and
    // ":4532" are refused below.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return true;
    }
    if (colon == 0 || colon + 1 == text.size()) {
        return false;
    }
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // from_chars stops at the first character that is no digit, so "4532x" is refused because end
    // falls short of last; a number too large for int comes back as an error, and "-1" parses but
    // fails the range.
    return error == std::errc() && end == last && port >= 1 && port <= 65535;
}

}  // namespace

// Collects every fault instead of stopping at the first, so the operator can mend them in one go.
// It ignores s.ptt; each caller decides whether faults matter for a radio that is switched off.
std::string radioSettingsProblem(const RadioSettings& s) {
    std::string problem;
    if (!knownKind(s.art)) {
        add(problem, "'" + s.art + "' ist keine gültige Art (RIG, RTS, DTR, CM108 oder RIGCTLD)");
    }
    for (const NumberKey& k : kNumberKeys) {
        const int value = s.*k.field;
        if (value < k.min || value > k.max) {
            add(problem, outOfRange(std::to_string(value), k));
        }
    }
    for (const ChoiceKey& k : kChoiceKeys) {
        // The std::string on the left makes this a comparison of text, not of pointers.
        if (std::find_if(k.first, k.last, [&](const char* c) { return s.*k.field == c; }) ==
            k.last) {
            add(problem, "'" + s.*k.field + "' ist kein gültiger Wert für " +
                             settingKey(k.setting).name + " (" + k.choices + ")");
        }
    }
    // 0 is let through before the search, since it stands for the model's own speed.
    if (s.geschwindigkeit != 0 && std::find(std::begin(kSerialSpeeds), std::end(kSerialSpeeds),
                                            s.geschwindigkeit) == std::end(kSerialSpeeds)) {
        add(problem, "'" + std::to_string(s.geschwindigkeit) +
                         "' ist keine gültige Geschwindigkeit (0 für die des Modells, oder 1200 "
                         "bis 230400 Baud)");
    }
    // A hidraw device is never the CAT port too.
    if (s.art == "RIG" && s.ptt_leitung == "CM108" && s.ptt_anschluss.empty()) {
        add(problem, "Kein PTT-Anschluss für die CM108-Leitung angegeben");
    }
    // Emptiness is tested first because hostAndPort finds no colon in an empty text and would
    // accept it as a host alone.
    if (s.anschluss.empty()) {
        add(problem, "Kein Anschluss des Funkgeräts angegeben");
    } else if (s.art == "RIGCTLD" && !hostAndPort(s.anschluss)) {
        add(problem, "'" + s.anschluss + "' ist keine gültige Adresse (Rechner:Port) für rigctld");
    }
    return problem;
}

// Faults found while converting text gather in numbers and reach problem only if PTT is on. The
// settings come back filled in either way, so the dialog can show them, and ptt is set here only
// when nothing was wrong.
RadioSettings readRadioSettings(const IniFile& ini, std::string& problem) {
    problem.clear();
    const OptionSettings file = readOptions(ini);
    RadioSettings s;
    s.art = file.text(Setting::Art);
    s.anschluss = file.text(Setting::Anschluss);
    s.ptt_anschluss = file.text(Setting::PTTAnschluss);
    for (const ChoiceKey& k : kChoiceKeys) {
        s.*k.field = file.text(k.setting);
    }
    std::string numbers;
    for (const SwitchKey& k : kSwitchKeys) {
        // A value that is neither on nor off reads as false; its original text survives only in
        // the message.
        s.*k.field = file.option(k.setting) == OnOff::On;
        if (file.option(k.setting) == OnOff::Other) {
            add(numbers, "'" + file.text(k.setting) + "' ist kein gültiger Wert für " +
                             settingKey(k.setting).name + " (0 oder 1)");
        }
    }
    // The speed is one of a few numbers, told as such, not by a range.
    try {
        // Only the conversion is judged here; whether the number is a listed speed is left to
        // radioSettingsProblem.
        s.geschwindigkeit = toInteger(file.text(Setting::Geschwindigkeit));
    } catch (const ConsoleError& e) {
        add(numbers, e.text());
    }
    for (const NumberKey& k : kNumberKeys) {
        try {
            s.*k.field = toInteger(file.text(k.setting));
        } catch (const ConsoleError& e) {
            // The field takes the schema's value for a missing key, so that text must itself be a
            // whole number: a second ConsoleError thrown inside this handler would leave the
            // function.
            s.*k.field = toInteger(settingKey(k.setting).missing);
            add(numbers, e.text());
        }
    }
    if (file.option(Setting::PTT) == OnOff::Other) {
        // An unreadable PTT is the only fault told; those already in numbers are dropped, as it is
        // unknown whether the radio is meant to be on.
        add(problem, "'" + file.text(Setting::PTT) + "' ist kein gültiger Wert für PTT (0 oder 1)");
        return s;
    }
    // What is wrong with a radio left off matters to no one until it is switched on.
    if (file.option(Setting::PTT) == OnOff::On) {
        // Conversion faults come first, then those of the finished settings: "abc" for Vorlauf
        // with an empty Anschluss gives two lines in that order.
        problem = numbers;
        if (const std::string rest = radioSettingsProblem(s); !rest.empty()) {
            add(problem, rest);
        }
        s.ptt = problem.empty();
    }
    return s;
}

// Copies what describes the connection and leaves out ptt, vorlauf, nachlauf and
// sendezeitbegrenzung. A field added to RadioLine must be added here by hand.
RadioLine radioLine(const RadioSettings& s) {
    RadioLine line;
    line.art = s.art;
    line.modell = s.modell;
    line.anschluss = s.anschluss;
    line.geschwindigkeit = s.geschwindigkeit;
    line.handshake = s.handshake;
    line.ptt_leitung = s.ptt_leitung;
    line.ptt_anschluss = s.ptt_anschluss;
    line.invertiert = s.invertiert;
    line.andere_leitung = s.andere_leitung;
    line.gpio = s.gpio;
    return line;
}

// Writes the settings unchecked; schliessenClick reports faults and clears ptt beforehand.
void writeRadioSettings(IniFile& ini, const RadioSettings& s) {
    writeOption(ini, Setting::PTT, s.ptt);
    writeText(ini, Setting::Art, s.art);
    writeText(ini, Setting::Anschluss, s.anschluss);
    for (const NumberKey& k : kNumberKeys) {
        // A number the file held as "abc" was replaced while reading, so saving those settings
        // puts digits in its place.
        writeText(ini, k.setting, std::to_string(s.*k.field));
    }
    writeText(ini, Setting::Geschwindigkeit, std::to_string(s.geschwindigkeit));
    for (const ChoiceKey& k : kChoiceKeys) {
        writeText(ini, k.setting, s.*k.field);
    }
    writeText(ini, Setting::PTTAnschluss, s.ptt_anschluss);
    for (const SwitchKey& k : kSwitchKeys) {
        writeOption(ini, k.setting, s.*k.field);
    }
}

}  // namespace marrekstal
