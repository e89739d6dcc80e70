// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's settings in kavtal.ini, the radio's section of the settings schema, as a typed
// record: whether the console keys a radio, how its PTT line is reached, the lead and tail
// around each transmission and the time limit.
#pragma once

#include <string>

#include "config/ini_file.h"
#include "signal/transmitter.h"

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
    // The keys a file older than them lacks, with what their absence means.
    int geschwindigkeit = 0;  // baud, 0: the model's own
    std::string handshake = "STANDARD";
    std::string ptt_leitung = "CAT";
    std::string ptt_anschluss;
    bool invertiert = false;
    bool andere_leitung = false;
    int gpio = 3;
};

// The kinds of PTT line, as kavtal.ini names them.
constexpr const char* kRadioKinds[] = {"RIG", "RTS", "DTR", "CM108", "RIGCTLD"};
// The CAT port's handshake, and what keys a radio on CAT, as kavtal.ini names them.
constexpr const char* kHandshakes[] = {"STANDARD", "KEIN", "XONXOFF", "HARDWARE"};
constexpr const char* kPttLines[] = {"CAT", "RTS", "DTR", "CM108"};
// The serial speeds a CAT port takes, in baud, beside 0 for the model's own.
constexpr int kSerialSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// The section's settings. A bad value is described in `problem` (German, one line per value)
// and leaves `ptt` off; a missing key gives its default.
RadioSettings readRadioSettings(const IniFile& ini, std::string& problem);

// What is wrong with the settings (as read_radio_settings words it), empty when nothing.
std::string radioSettingsProblem(const RadioSettings& settings);

// The line the radio keys by these settings.
RadioLine radioLine(const RadioSettings& settings);

// Writes every key of the section; a refused write throws as IniFile does.
void writeRadioSettings(IniFile& ini, const RadioSettings& settings);

}  // namespace marrekstal
