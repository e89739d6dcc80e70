// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program file lies, and where the user's configuration folder is: the settings file
// belongs in one of them, wherever the program was started from.
#include "config/settings_location.h"

#include "config/ini_file.h"
#include "runtime/platform.h"
#include "runtime/xdg_folder.h"

namespace marrekstal {

SettingsPlace settingsPlaceNamed(const std::string& name) {
    if (name == "user") {
        return SettingsPlace::User;
    }
    if (name == "portable") {
        return SettingsPlace::Portable;
    }
    return name == "auto" ? SettingsPlace::Chosen : SettingsPlace::Program;
}

bool settingsBesideProgram(const std::string& program_folder) {
    if (program_folder.empty()) {
        return false;
    }
    return somethingAt(settingsPathBeside(program_folder)) || folderWritable(program_folder);
}

std::string userSettingsPath(const char* xdg_config_home, const char* home) {
    const std::string folder = xdgConfigFolder(xdg_config_home, home);
    return folder.empty() ? "" : folder + kUserFolderName + "/kavtal.ini";
}

std::string settingsPath(SettingsPlace place) {
    if (place == SettingsPlace::Program) {
        return settingsPathBeside(programFolder());
    }
    if (place == SettingsPlace::Chosen) {
        const std::string folder = programFolder();
        if (settingsBesideProgram(folder)) {
            return settingsPathBeside(folder);
        }
    }
    if (place == SettingsPlace::Portable) {
        const std::string beside = settingsPathBeside(programFolder());
        if (!beside.empty() && somethingAt(beside)) {
            return beside;
        }
    }
    const std::string folder = userConfigurationFolder();
    return folder.empty() ? "" : folder + kUserFolderName + "/kavtal.ini";
}

std::string makeFoldersFor(const std::string& path) {
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) {
        return "";
    }
    // From the top down, so that each new folder is made inside one that exists.
    for (std::size_t end = path.find('/', 1); end != std::string::npos && end <= last;
         end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        const std::string reason = makeFolder(folder);
        if (!reason.empty()) {
            return reason;
        }
    }
    return "";
}

}  // namespace marrekstal
