// SPDX-License-Identifier: GPL-3.0-or-later
// Every key of kavtal.ini, listed once: its section, its name, what a missing key reads as, who
// writes it and what its values mean; and the typed settings that the readers take from it.
//
// Adding a key, or a whole section of keys: one enumerator in Setting (before kCount) and one
// row in kSettingKeys in settings_schema.cpp, in the same place, with the section's name. An
// on/off key is then read by readOptions into OnOff, a text key as its text; a key whose value
// is one of a few gets its reading here beside toneSystem, read from the same row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_file.h"
#include "signal/tone_systems.h"

namespace marrekstal {

// The one program that writes a key.
enum class SettingsWriter { SettingsDialog, TargetKeyEditor, RadioDialog };

// How a value is read.
enum class ValueKind {
    OnOff,    // 1 on, 0 or missing off, anything else neither
    Text,     // taken as it stands
    Integer,  // a decimal whole number; anything else is the conversion error
};

// The keys of one setting each, in the order the settings dialog writes them.
enum class Setting : std::uint8_t {
    Bayern,
    Probe,
    Warnung,
    ABC,
    Weckruf,
    Warteschleife,
    Schluessel,
    Durchsage,
    Entwarnung,
    R7400_200,
    Update,
    CCIR,
    Tonsystem,
    Vorkennung,
    Kennung,
    R7400_400,
    R7400_100,
    ZielEditor,
    // The radio's section, which the radio dialog writes whole.
    PTT,
    Art,
    Modell,
    Anschluss,
    Vorlauf,
    Nachlauf,
    Sendezeitbegrenzung,
    Geschwindigkeit,
    Handshake,
    PTTLeitung,
    PTTAnschluss,
    Invertiert,
    AndereLeitung,
    GPIO,
    kCount
};
constexpr std::size_t kSettingCount = static_cast<std::size_t>(Setting::kCount);

struct SettingKey {
    Setting setting;
    const char* section;
    const char* name;     // UTF-8; the file holds it in Windows-1252
    const char* missing;  // what a missing key reads as
    ValueKind kind;
    SettingsWriter writer;
    const char* meaning;
};

const SettingKey& settingKey(Setting setting);

// The keys of each target key n, named by a prefix and n in decimal.
enum class TargetField : std::uint8_t { Ziel, Doppel, Klartext };

// Who reads a target: the panel and the editor read a missing caption differently.
enum class TargetReader { Console, Editor };

struct TargetKey {
    TargetField field;
    const char* prefix;
    const char* missing;            // what a missing key reads as on the panel
    const char* missing_in_editor;  // and in the editor's field
    ValueKind kind;
    SettingsWriter writer;
    const char* meaning;
};

const TargetKey& targetSettingKey(TargetField field);
// The kinds of signal after a target's call, in the order of the numbers stored as Doppel<n>.
extern const std::array<const char*, 7> kTargetKindNames;
// The key's name for target key n.
std::string targetSettingName(TargetField field, int n);

// An on/off key as read: exactly 1, exactly 0 or missing, or anything else, which leaves what
// the key controls as it was.
enum class OnOff : std::uint8_t { Off, On, Other };

// The tone system of the five-tone call as read: a further system named by Tonsystem, or else
// the device's own by the CCIR key. No system when CCIR is neither 0 nor 1 and no Tonsystem is
// given, which leaves the console's as it was; a name that no system has is kept as `unknown`
// and reads as ZVEI.
struct ToneSystemChoice {
    const ToneSystem* system = nullptr;
    std::string unknown;
};
// What the operator is told of a Tonsystem that names no system.
std::string unknownToneSystemMessage(const std::string& name);

// The console's options as read.
class OptionSettings {
  public:
    // An on/off key; Other for a key that is none.
    OnOff option(Setting setting) const { return options_[index(setting)]; }
    // A key's text (a missing key gives its missing value).
    const std::string& text(Setting setting) const { return texts_[index(setting)]; }
    ToneSystemChoice toneSystem() const;

  private:
    friend OptionSettings readOptions(const IniFile& file);
    static std::size_t index(Setting setting) { return static_cast<std::size_t>(setting); }

    std::array<OnOff, kSettingCount> options_{};
    std::array<std::string, kSettingCount> texts_{};
};

// One target key as read.
struct TargetSettings {
    std::string code;        // the five-tone address, as typed
    std::string caption;     // the key's caption
    std::int32_t kind = 0;   // the kind of signal after the call, valid when kind_error is empty
    std::string kind_error;  // the conversion error of a kind that is no whole number
};

// The whole file as the console takes it.
struct ConsoleSettings {
    OptionSettings options;
    std::vector<TargetSettings> targets;  // targets[n - 1] is target key n
};

OptionSettings readOptions(const IniFile& file);
TargetSettings readTarget(const IniFile& file, int n, TargetReader reader);
// The options and the first `target_keys` targets.
ConsoleSettings readConsoleSettings(const IniFile& file, int target_keys);

// Writes an on/off key as 1 or 0, or a text key as it stands. A refused write throws.
void writeOption(IniFile& file, Setting setting, bool on);
void writeText(IniFile& file, Setting setting, std::string_view text);
// Removes a key; a missing key leaves the file untouched. A refused write throws.
void deleteSetting(IniFile& file, Setting setting);
void writeTarget(IniFile& file, TargetField field, int n, std::string_view value);

}  // namespace marrekstal
