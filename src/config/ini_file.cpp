// Placeholder reader until the full profile-file handling lands: every key reads as missing.
#include "config/ini_file.h"

#include "runtime/console_error.h"

namespace marrekstal {

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view, std::string_view, std::string_view fallback) const {
    return std::string(fallback);
}

void IniFile::WriteString(std::string_view, std::string_view, std::string_view) {
    throw ConsoleError("nach " + path_ + " kann nicht geschrieben werden");
}

std::string settings_path_beside(const std::string& executable_directory) {
    std::string directory = executable_directory;
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    return directory + "kavtal.ini";
}

}  // namespace marrekstal
