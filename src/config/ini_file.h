// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file kavtal.ini, a Windows profile file: sections and keys found without regard
// to case, Windows-1252 bytes on disk and UTF-8 in the program, one key rewritten in its own
// line while every other line stays as it was, and each write reaching the disk whole.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrekstal {

// The text rules, for readers of this file and of the tests:
// - A line ends in CR LF, LF or a lone CR; the line end is never part of the line's text, nor
//   is a UTF-8 byte-order mark at the start of the file part of the first line.
// - "[name]" (blanks around it allowed) opens a section; a line whose first non-blank
//   character is ";" is a comment; any other line with a "=" is a key line, the name before the
//   first "=" and the value after it, both without leading and trailing blanks (space, tab).
//   Blank lines, comments and lines without "=" are kept as they are and mean nothing.
// - Names match without regard to case (ASCII and the letters of Windows-1252). Of duplicate
//   keys, the first in the file counts, whichever of equally named sections holds it.
// - A value loses one pair of enclosing quotation marks, single or double. The writer quotes
//   with double quotes exactly when the reader would otherwise change the value (leading or
//   trailing blanks, or enclosing quotation marks of its own), so what is written reads back
//   the same, up to the 2047 characters a read takes.
class IniFile {
  public:
    static constexpr std::size_t kMaxValueLength = 2047;

    // Reads the file as it is now; a missing or unreadable file reads as empty, and so does
    // anything but a regular file of at most 16 MiB. Reading never creates the file. An empty
    // path (the program's folder unknown) reads as a missing file and refuses every write.
    explicit IniFile(std::string path);
    // The file read as above and then held in memory: a write changes this object alone and
    // never reaches the disk. An empty path holds an empty file.
    static IniFile heldInMemory(std::string path);

    const std::string& path() const { return path_; }

    // The operator's message when the file was there but too large, or no regular file (a
    // folder, a FIFO, a device), so that it was not read; else empty.
    std::string readRefusal() const;

    // The value of the key (at most 2047 characters), or `fallback` when the section or the key
    // is missing. A name with a character that Windows-1252 lacks is never found.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Writes one key to disk at once, creating the file, the section or the key when missing.
    // The file is read again first, so that a change another program made meanwhile stays; an
    // existing file that cannot be read so (no regular file, too large, refused) is never
    // replaced. Another running program's saves wait for this one, from the read to the rename.
    // A write through links lands at the end of their chain. A refused write throws
    // ConsoleError "nach <path> kann nicht geschrieben werden"; so does one that would make the
    // file larger than a read takes, with the reason after it. In the value, a character without a
    // byte in Windows-1252 is written as "?" and a line break as a blank, since a value holds one
    // line. Names that cannot stand in a key line
    // ("=" in a key, "]" in a section, line breaks, outer blanks) throw std::invalid_argument.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's line, as the save lock and the rules of a write above have it; a key
    // that is not there leaves the file untouched. A refused write throws as above.
    void DeleteKey(std::string_view section, std::string_view key);

  private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::size_t start = 0;  // first byte of the line
        std::size_t end = 0;    // byte after its text, where its line end begins
        std::size_t next = 0;   // first byte of the next line
        LineKind kind = LineKind::Other;
        std::size_t name_start = 0, name_end = 0;  // section or key name, without blanks
        std::size_t value_start = 0;               // key lines: the byte after the "="
        std::ptrdiff_t section = -1;               // key lines: the line of its section
    };

    void parse();
    // Reads the file anew and writes what `change` makes of it; nothing when it gives nothing.
    void rewrite(const std::function<std::optional<std::string>()>& change);
    std::string_view name(const Line& line) const;
    std::ptrdiff_t findSection(std::string_view section) const;
    std::ptrdiff_t findKey(std::string_view section, std::string_view key) const;
    std::string lineEnd() const;

    std::string path_;
    bool held_ = false;
    bool too_large_ = false;
    bool not_regular_ = false;
    std::string bytes_;  // the file's content as Windows-1252 bytes
    std::vector<Line> lines_;
};

// The full path of the settings file beside the running program; empty when the program's
// folder is unknown, for the working directory plays no part.
std::string settingsPathBeside(const std::string& executable_directory);

// What the operator is told once when the program cannot find its own folder.
constexpr const char* kProgramFolderUnknown =
    "Der Ordner des Programms ist nicht zu finden. Es gelten die Voreinstellungen, und "
    "Einstellungen können nicht gespeichert werden.";

}  // namespace marrekstal
