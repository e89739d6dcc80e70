// SPDX-License-Identifier: GPL-3.0-or-later
// Where kavtal.ini lives: beside the program, as the console has always kept it, or, for an
// installed copy, in the user's configuration folder under the XDG base directory rules; or,
// chosen at each start, beside the program where that can work, else the user's.
#pragma once

#include <string>

namespace marrekstal {

// Portable: beside the program only when a kavtal.ini lies there (the zip brings one), else the
// user's: where an administrator may write into the program's folder, its being writable tells
// nothing.
enum class SettingsPlace { Program, User, Chosen, Portable };

// "program", "user", "auto" or "portable", the names the build uses; anything else is Program.
SettingsPlace settingsPlaceNamed(const std::string& name);

// The user's copy: $XDG_CONFIG_HOME/marrekstal/kavtal.ini, or HOME/.config/marrekstal/kavtal.ini
// when the variable is unset, empty or not absolute. Empty when neither gives an absolute folder.
// Null stands for an unset variable.
std::string userSettingsPath(const char* xdg_config_home, const char* home);

// Whether a copy whose program lies in `program_folder` keeps its settings beside it: the
// folder holds a kavtal.ini (of any kind, so that a wrong one is told, not passed over) or the
// user may write into it.
bool settingsBesideProgram(const std::string& program_folder);

// The settings file of this run for the place: beside the running program, or the user's copy
// from the environment (HOME, else the account's home folder), or for Chosen the one of the two
// that settingsBesideProgram picks, for Portable the one beside the program when something lies
// there. Empty when the place is unknown.
std::string settingsPath(SettingsPlace place);

// What the operator is told once when the user's folder cannot be found.
constexpr const char* kUserFolderUnknown =
    "Der persönliche Ordner ist nicht zu finden. Es gelten die Voreinstellungen, und "
    "Einstellungen können nicht gespeichert werden.";

// Makes the folders missing on the way to the file at `path`, each readable by its owner
// alone, as the XDG rules ask for a configuration folder. Empty when they are there, else the
// system's reason.
std::string makeFoldersFor(const std::string& path);

}  // namespace marrekstal
