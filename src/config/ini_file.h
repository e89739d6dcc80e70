// The settings file kavtal.ini, a Windows profile file: sections and keys found without regard
// to case, Windows-1252 bytes on disk and UTF-8 in the program, one key rewritten in its own
// line while every other line stays as it was, and each write reaching the disk whole.
#pragma once

#include <string>
#include <string_view>

namespace marrekstal {

class IniFile {
public:
    // Reads the file as it is now; a missing or unreadable file reads as empty. Reading never
    // creates the file.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // The value of the key (at most 2047 characters), or `fallback` when the section or the key
    // is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Writes one key to disk at once, creating the file, the section or the key when missing.
    // A refused write throws ConsoleError "nach <path> kann nicht geschrieben werden".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string path_;
    std::string text_;  // the file's content, converted to UTF-8
};

// The full path of the settings file beside the running program.
std::string settings_path_beside(const std::string& executable_directory);

}  // namespace marrekstal
