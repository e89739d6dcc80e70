// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's settings in kavtal.ini, the radio's section of the settings schema, as a typed
// record: whether the console keys a radio, how its PTT line is reached, the lead and tail
// around each transmission and the time limit.
#pragma once

#include <string>

#include "config/ini_file.h"

namespace marrekstal {

// What a missing key reads as stands in the schema; read_radio_settings fills every field.
struct RadioSettings {
    bool ptt = false;
    std::string art;
    int modell = 0;
    std::string anschluss;
    int vorlauf = 0;              // ms
    int nachlauf = 0;             // ms
    int sendezeitbegrenzung = 0;  // s
};

// The kinds of PTT line, as kavtal.ini names them.
constexpr const char* kRadioKinds[] = {"RIG", "RTS", "DTR", "CM108", "RIGCTLD"};

// The section's settings. A bad value is described in `problem` (German, one line per value)
// and leaves `ptt` off; a missing key gives its default.
RadioSettings readRadioSettings(const IniFile& ini, std::string& problem);

// What is wrong with the settings (as read_radio_settings words it), empty when nothing.
std::string radioSettingsProblem(const RadioSettings& settings);

// Writes every key of the section; a refused write throws as IniFile does.
void writeRadioSettings(IniFile& ini, const RadioSettings& settings);

}  // namespace marrekstal
