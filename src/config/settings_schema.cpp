// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_schema.h"

#include "config/integer_value.h"
#include "runtime/console_error.h"

namespace marrekstal {

namespace {

// The device variant and its options, written whole by the settings dialog.
constexpr const char* kEinstellung = "Einstellung";
// The programming of the target keys, written one key at a time by the editor.
constexpr const char* kKavTal = "KavTal";
// The radio keyed while the console sends, written whole by the radio dialog.
constexpr const char* kFunkgeraet = "Funkgeraet";

// Holds one table row for each option, with its section, key name, text for a missing key, kind,
// writer and meaning, and does the reading and writing of options and target keys through such
// rows. Reading turns the file into plain records: readOptions walks the whole table, readTarget
// collects the three keys of one target, and readConsoleSettings joins both. Writing goes one key
// at a time and takes section and name from the same rows, so both directions agree. The functions
// keep no state of their own; the settings file is passed into each call. The row order matters,
// because lookups use the enumerator's value as the index.
constexpr SettingsWriter kDialog = SettingsWriter::SettingsDialog;
constexpr SettingsWriter kRadio = SettingsWriter::RadioDialog;
constexpr ValueKind kOnOff = ValueKind::OnOff;

// In the order of Setting, which is the order the settings dialog writes them.
constexpr std::array<SettingKey, kSettingCount> kSettingKeys = {{
    {Setting::Bayern, kEinstellung, "Bayern", "0", kOnOff, kDialog,
     "1: the Bavarian variant /200/B4/H, whose W key is the yellow K key; 0: the normal W key"},
    {Setting::Probe, kEinstellung, "Probe", "0", kOnOff, kDialog,
     "1: function key P fitted; 0: covered"},
    {Setting::Warnung, kEinstellung, "Warnung", "0", kOnOff, kDialog,
     "1: function key W fitted; 0: covered (the Bavarian K key is always fitted)"},
    {Setting::ABC, kEinstellung, "ABC", "0", kOnOff, kDialog,
     "1: function key A fitted; 0: covered"},
    {Setting::Weckruf, kEinstellung, "Weckruf", "0", kOnOff, kDialog,
     "1: a clip follows each alarm sent without a siren program; 0: none follows"},
    {Setting::Warteschleife, kEinstellung, "Warteschleife", "0", kOnOff, kDialog,
     "1: that clip is the 3 s hold; 0: the wake call. The dialog writes the wake call on with it"},
    {Setting::Schluessel, kEinstellung, "Schlüssel", "0", kOnOff, kDialog,
     "1: the key switch fitted; 0: covered"},
    {Setting::Durchsage, kEinstellung, "Durchsage", "0", kOnOff, kDialog,
     "1: the speak key plays the announcement; 0: the radio sound"},
    {Setting::Entwarnung, kEinstellung, "Entwarnung", "0", kOnOff, kDialog,
     "1: function key E fitted; 0: covered"},
    {Setting::R7400_200, kEinstellung, "R7400-200", "0", kOnOff, kDialog,
     "1: variant /200, read only when the Bavarian variant is off; 0: not /200"},
    {Setting::Update, kEinstellung, "Update", "0", kOnOff, kDialog,
     "1: the version check at start; 0: none"},
    {Setting::CCIR, kEinstellung, "CCIR", "0", kOnOff, kDialog, "1: the CCIR tone set; 0: ZVEI"},
    {Setting::Tonsystem, kEinstellung, "Tonsystem", "", ValueKind::Text, kDialog,
     "a further tone system by its name (ZVEI2, ZVEI3, DZVEI, PZVEI, EEA, EIA), written only "
     "while one is chosen; without it the CCIR key decides"},
    {Setting::Vorkennung, kEinstellung, "Vorkennung", "0", kOnOff, kDialog,
     "1: three digits typed behind the prefix; 0: five digits"},
    {Setting::Kennung, kEinstellung, "Kennung", "0", ValueKind::Text, kDialog,
     "the prefix, two characters when the dialog writes it; read only while the prefix is on"},
    {Setting::R7400_400, kEinstellung, "R7400-400", "0", kOnOff, kDialog,
     "1: the /400 extension of thirty target keys, window 1200 px wide; 0: 601 px"},
    {Setting::R7400_100, kEinstellung, "R7400-100", "0", kOnOff, kDialog,
     "1: variant /100, target keys in place of the keypad; 0: the keypad"},
    {Setting::ZielEditor, kEinstellung, "ZielEditor", "0", kOnOff, kDialog,
     "1: a click on a target key opens the editor; 0: it selects the target"},
    {Setting::PTT, kFunkgeraet, "PTT", "0", kOnOff, kRadio,
     "1: the console keys a radio's PTT line for each transmission; 0: it keys none"},
    {Setting::Art, kFunkgeraet, "Art", "RIGCTLD", ValueKind::Text, kRadio,
     "how the PTT line is reached: RIG (CAT), RTS, DTR, CM108 or RIGCTLD"},
    {Setting::Modell, kFunkgeraet, "Modell", "1", ValueKind::Integer, kRadio,
     "the Hamlib rig model for RIG"},
    {Setting::Anschluss, kFunkgeraet, "Anschluss", "localhost:4532", ValueKind::Text, kRadio,
     "the device path, or host:port of rigctld"},
    // Without a lead the first tone is clipped in the radio's own rise time, which is what
    // keying the PTT line is there to avoid.
    {Setting::Vorlauf, kFunkgeraet, "Vorlauf", "150", ValueKind::Integer, kRadio,
     "ms from key-up to the first sample, 0 to 2000"},
    {Setting::Nachlauf, kFunkgeraet, "Nachlauf", "0", ValueKind::Integer, kRadio,
     "ms from the last sample to key-down, 0 to 2000"},
    {Setting::Sendezeitbegrenzung, kFunkgeraet, "Sendezeitbegrenzung", "30", ValueKind::Integer,
     kRadio, "the longest time in s the radio stays keyed, 5 to 600"},
    // What a radio on CAT needs beside its model; a missing key keeps what Hamlib does.
    {Setting::Geschwindigkeit, kFunkgeraet, "Geschwindigkeit", "0", ValueKind::Integer, kRadio,
     "the CAT port's speed in baud for RIG; 0: the model's own"},
    {Setting::Handshake, kFunkgeraet, "Handshake", "STANDARD", ValueKind::Text, kRadio,
     "the CAT port's handshake for RIG: STANDARD (the model's own), KEIN, XONXOFF or HARDWARE"},
    {Setting::PTTLeitung, kFunkgeraet, "PTTLeitung", "CAT", ValueKind::Text, kRadio,
     "what keys a radio on RIG: CAT (its command), RTS, DTR or CM108"},
    {Setting::PTTAnschluss, kFunkgeraet, "PTTAnschluss", "", ValueKind::Text, kRadio,
     "the port of that line for RIG; empty: the CAT port"},
    {Setting::Invertiert, kFunkgeraet, "Invertiert", "0", kOnOff, kRadio,
     "1: the RTS, DTR or CM108 line is low while keyed and high at rest; 0: high while keyed"},
    {Setting::AndereLeitung, kFunkgeraet, "AndereLeitung", "0", kOnOff, kRadio,
     "1: beside PTT by RTS the DTR line is high (and RTS beside DTR), for an interface it "
     "powers; 0: as Hamlib leaves it"},
    {Setting::GPIO, kFunkgeraet, "GPIO", "3", ValueKind::Integer, kRadio,
     "the CM108's GPIO that keys, 1 to 8"},
}};

// Compares each row's setting with its position at compile time. settingKey relies on this: with
// the first two rows swapped, asking for Bayern would read and write the key Probe. A row left out
// in the middle shifts those behind it and fails here as well.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        if (static_cast<std::size_t>(kSettingKeys[i].setting) != i) {
            return false;
        }
    }
    return true;
}
// A new setting needs its row at the same place as its enumerator, otherwise the build stops here.
static_assert(rowsInOrder(), "one row per setting, in the order of Setting");

constexpr SettingsWriter kEditor = SettingsWriter::TargetKeyEditor;

// The rows must follow the order of TargetField, since targetSettingKey uses the field's value as
// the index. Two texts stand for a missing key, one for the console and one for the editor. They
// agree for Ziel and Doppel, but a missing Klartext is empty for one reader and 0 for the other.
constexpr std::array<TargetKey, 3> kTargetFieldKeys = {{
    {TargetField::Ziel, "Ziel", "0", "0", ValueKind::Text, kEditor,
     "the five-tone address as typed; exactly five characters make the key usable"},
    {TargetField::Doppel, "Doppel", "0", "0", ValueKind::Integer, kEditor,
     "the kind of signal after the call, 0 to 6; the editor writes it only for one of its entries"},
    {TargetField::Klartext, "Klartext", "", "0", ValueKind::Text, kEditor,
     "the caption of the key, at most five typed characters"},
}};

}  // namespace

// Seven names for the seven kinds 0 to 6 that a Doppel key can hold, matched by position: 0 is the
// wake tone, 1 the fire alarm, 6 the all-clear. A changed order would give the numbers in existing
// files another name.
const std::array<const char*, 7> kTargetKindNames = {
    "Weckton / Kanalbelegton",  "Feueralarm", "Probealarm", "Warnung",
    "Warnung (Version Bayern)", "ABC-Alarm",  "Entwarnung",
};

namespace {

// The schema's text for a missing key is handed to the file as the default, so callers need no
// case of their own for an absent key.
std::string readKey(const IniFile& file, const SettingKey& key) {
    return file.ReadString(key.section, key.name, key.missing);
}

// The reader decides only what a missing key gives; a key that is there reads the same for the
// console and the editor.
std::string readTargetKey(const IniFile& file, TargetField field, int n, TargetReader reader) {
    const TargetKey& key = targetSettingKey(field);
    return file.ReadString(kKavTal, targetSettingName(field, n),
                           reader == TargetReader::Editor ? key.missing_in_editor : key.missing);
}

// Compares the whole text, so only exactly 0 and 1 count. An empty value, 01 or yes becomes Other,
// which leaves it to the caller what an unreadable switch means.
OnOff asOnOff(const std::string& value) {
    return value == "0" ? OnOff::Off : value == "1" ? OnOff::On : OnOff::Other;
}

}  // namespace

// The enumerator's value is the row number, which rowsInOrder guarantees. A value outside the
// table throws std::out_of_range instead of reading past its end.
const SettingKey& settingKey(Setting setting) {
    return kSettingKeys.at(static_cast<std::size_t>(setting));
}

const TargetKey& targetSettingKey(TargetField field) {
    return kTargetFieldKeys.at(static_cast<std::size_t>(field));
}

// Joins prefix and number without a separator or leading zero: Ziel and 12 give Ziel12. The number
// is not checked; the console's keys count from 1.
std::string targetSettingName(TargetField field, int n) {
    return targetSettingKey(field).prefix + std::to_string(n);
}

// A name in Tonsystem comes first, and the CCIR key counts only when that name is empty: with
// Tonsystem=EEA and CCIR=1 the answer is EEA.
ToneSystemChoice OptionSettings::toneSystem() const {
    if (const std::string& name = text(Setting::Tonsystem); !name.empty()) {
        const ToneSystem* named = findToneSystem(name);
        // An unknown name falls back to ZVEI but travels along in the result, so the caller can
        // tell this case from a chosen ZVEI and word the message with it.
        return named != nullptr ? ToneSystemChoice{named, {}} : ToneSystemChoice{&kZvei, name};
    }
    switch (option(Setting::CCIR)) {
        case OnOff::Off:
            return {&kZvei, {}};
        case OnOff::On:
            return {&kCcir, {}};
        case OnOff::Other:
            break;
    }
    // Reached when CCIR holds neither 0 nor 1. The choice comes back without a system, and the
    // caller settles what that means; the settings dialog ticks ZVEI.
    return {};
}

// Names ZVEI as what is sent, matching the fallback that toneSystem picks for an unknown name.
std::string unknownToneSystemMessage(const std::string& name) {
    return "'" + name + "' ist kein bekanntes Tonsystem (" + std::string(toneSystemNames()) +
           "). Gesendet wird " + std::string(kZvei.name) + ".";
}

// Covers the radio's section too, as its rows stand in the same table. Nothing is rejected here: a
// bad value is kept as read and judged by whoever uses it.
OptionSettings readOptions(const IniFile& file) {
    OptionSettings read;
    for (const SettingKey& key : kSettingKeys) {
        const std::size_t i = OptionSettings::index(key.setting);
        read.texts_[i] = readKey(file, key);
        // The text is kept for switches as well, so the exact wording in the file is not lost.
        // Keys of another kind get Other, so a Kennung of 1 is not taken for a switch that is on.
        read.options_[i] = key.kind == ValueKind::OnOff ? asOnOff(read.texts_[i]) : OnOff::Other;
    }
    return read;
}

// Code and caption are read before the number is converted, so they are filled even when the kind
// turns out to be bad.
TargetSettings readTarget(const IniFile& file, int n, TargetReader reader) {
    TargetSettings target;
    target.code = readTargetKey(file, TargetField::Ziel, n, reader);
    target.caption = readTargetKey(file, TargetField::Klartext, n, reader);
    try {
        // A text that is no number throws, and the error is kept in the record instead of leaving
        // the function. One bad Doppel entry therefore does not stop readConsoleSettings from
        // reading the other keys. The range 0 to 6 is not checked in this function.
        target.kind = toInteger(readTargetKey(file, TargetField::Doppel, n, reader));
    } catch (const ConsoleError& error) {
        target.kind_error = error.text();
    }
    return target;
}

ConsoleSettings readConsoleSettings(const IniFile& file, int target_keys) {
    ConsoleSettings read{readOptions(file), {}};
    // Keys count from 1 but the vector from 0, so key n lies at targets[n - 1]. With no target
    // keys the list stays empty.
    for (int n = 1; n <= target_keys; ++n) {
        read.targets.push_back(readTarget(file, n, TargetReader::Console));
    }
    return read;
}

// Writes one of the two texts that asOnOff recognises, so a switch saved here reads back as the
// same On or Off.
void writeOption(IniFile& file, Setting setting, bool on) {
    writeText(file, setting, on ? "1" : "0");
}

// The row supplies section and key name, while the value goes out as given: neither its kind nor
// its range is checked here, so the caller passes a text that fits.
void writeText(IniFile& file, Setting setting, std::string_view text) {
    const SettingKey& key = settingKey(setting);
    file.WriteString(key.section, key.name, text);
}

// The next read then gives the schema's text for a missing key. For Tonsystem that is an empty
// name, which hands the choice back to the CCIR key.
void deleteSetting(IniFile& file, Setting setting) {
    const SettingKey& key = settingKey(setting);
    file.DeleteKey(key.section, key.name);
}

// Writes a single field of a single key, so the other two fields of that target keep what they
// hold. Klartext with n = 3 goes to Klartext3 in the KavTal section.
void writeTarget(IniFile& file, TargetField field, int n, std::string_view value) {
    file.WriteString(kKavTal, targetSettingName(field, n), value);
}

}  // namespace marrekstal
