// Where the program file lies, and where the user's configuration folder is: the settings file
// belongs in one of them, wherever the program was started from.
#include "config/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/ini_file.h"

namespace marrekstal {

namespace {

bool absolute(const char* folder) {
    return folder != nullptr && folder[0] == '/';
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

std::string executableDirectory() {
    std::error_code error;
    // The kernel's link names the program file itself, links to it already resolved.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) {
        return "";
    }
    return withSeparator(program.parent_path().string());
}

SettingsPlace settingsPlaceNamed(const std::string& name) {
    return name == "user" ? SettingsPlace::User : SettingsPlace::Program;
}

std::string userSettingsPath(const char* xdg_config_home, const char* home) {
    std::string folder;
    if (absolute(xdg_config_home)) {
        folder = withSeparator(xdg_config_home);
    } else if (absolute(home)) {
        folder = withSeparator(home) + ".config/";
    } else {
        return "";
    }
    return folder + "marrekstal/kavtal.ini";
}

std::string settingsPath(SettingsPlace place) {
    if (place == SettingsPlace::Program) {
        return settingsPathBeside(executableDirectory());
    }
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        // A session without HOME (a service, su without -l) still has the account's folder.
        const passwd* account = ::getpwuid(::getuid());
        home = account != nullptr ? account->pw_dir : nullptr;
    }
    return userSettingsPath(std::getenv("XDG_CONFIG_HOME"), home);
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
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return std::strerror(errno);
        }
    }
    struct stat info {};
    if (::stat(path.substr(0, last).c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    return S_ISDIR(info.st_mode) ? "" : std::strerror(ENOTDIR);
}

}  // namespace marrekstal
