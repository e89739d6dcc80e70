// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ini_file.h"

#include <optional>
#include <span>
#include <stdexcept>

#include "config/settings_location.h"
#include "config/windows1252.h"
#include "runtime/console_error.h"
#include "runtime/whole_file.h"

namespace marrekstal {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isQuote(char c) {
    return c == '"' || c == '\'';
}
bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// What a reader takes from the text after the "=".
std::string_view valueAsRead(std::string_view raw) {
    std::string_view value = trimmed(raw);
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value.substr(0, IniFile::kMaxValueLength);
}

// The text to put after the "=" so that the reader gets `value` back.
std::string valueAsWritten(std::string_view value) {
    std::string bytes = utf8ToWindows1252Lossy(value);
    for (char& c : bytes) {
        if (isLineBreak(c)) {
            c = ' ';
        }
    }
    const bool needs_quotes =
        !bytes.empty() &&
        (isBlank(bytes.front()) || isBlank(bytes.back()) ||
         (bytes.size() >= 2 && isQuote(bytes.front()) && bytes.back() == bytes.front()));
    return needs_quotes ? '"' + bytes + '"' : bytes;
}

bool hasAny(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}

std::string nameBytes(std::string_view name, bool is_section) {
    const auto bytes = utf8ToWindows1252(name);
    const bool fits =
        bytes && !bytes->empty() && trimmed(*bytes).size() == bytes->size() &&
        !hasAny(*bytes, "\r\n") &&
        (is_section ? !hasAny(*bytes, "]")
                    : !hasAny(*bytes, "=") && bytes->front() != ';' && bytes->front() != '[');
    if (!fits) {
        throw std::invalid_argument("kein gültiger Name für die Einstellungsdatei: " +
                                    std::string(name));
    }
    return *bytes;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) {
        FileContent content = readRegularFile(path_);
        too_large_ = content.status == FileContent::Status::TooLarge;
        not_regular_ = content.status == FileContent::Status::NotRegular;
        bytes_ = std::move(content.bytes);
    }
    parse();
}

IniFile IniFile::heldInMemory(std::string path) {
    IniFile file(std::move(path));
    file.held_ = true;
    return file;
}

std::string IniFile::readRefusal() const {
    if (too_large_) {
        return "kavtal.ini ist größ"
               "er als 16 MiB und wird nicht gelesen: " +
               path_;
    }
    // A folder or a FIFO in the file's place would otherwise leave the console on its
    // defaults without a word.
    if (not_regular_) {
        return std::string("kavtal.ini ist ") + kNotRegular + " und wird nicht gelesen: " + path_;
    }
    return "";
}

void IniFile::parse() {
    lines_.clear();
    std::ptrdiff_t section = -1;
    // An editor that saved the file as UTF-8 may have put a byte-order mark before the first
    // line; it is no part of that line's text, and stays where it is when the file is written.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::size_t start = bytes_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (start < bytes_.size()) {
        Line line;
        line.start = start;
        std::size_t end = start;
        while (end < bytes_.size() && !isLineBreak(bytes_[end])) {
            ++end;
        }
        line.end = end;
        line.next = end;
        if (line.next < bytes_.size()) {
            const bool crlf = bytes_[line.next] == '\r' && line.next + 1 < bytes_.size() &&
                              bytes_[line.next + 1] == '\n';
            line.next += crlf ? 2 : 1;
        }

        const std::string_view text(bytes_.data() + start, end - start);
        const std::size_t first = text.find_first_not_of(" \t");
        if (first != std::string_view::npos && text[first] == '[') {
            const std::size_t close = text.find(']', first + 1);
            if (close != std::string_view::npos) {
                const std::string_view inner = text.substr(first + 1, close - first - 1);
                const std::string_view name = trimmed(inner);
                line.kind = LineKind::Section;
                line.name_start = start + static_cast<std::size_t>(name.data() - text.data());
                line.name_end = line.name_start + name.size();
                section = static_cast<std::ptrdiff_t>(lines_.size());
            }
        } else if (first != std::string_view::npos && text[first] != ';') {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos) {
                const std::string_view name = trimmed(text.substr(0, equals));
                line.kind = LineKind::Key;
                line.name_start = start + static_cast<std::size_t>(name.data() - text.data());
                line.name_end = line.name_start + name.size();
                line.value_start = start + equals + 1;
                line.section = section;
            }
        }
        lines_.push_back(line);
        start = line.next;
    }
}

std::string_view IniFile::name(const Line& line) const {
    return std::string_view(bytes_).substr(line.name_start, line.name_end - line.name_start);
}

std::ptrdiff_t IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section &&
            windows1252EqualIgnoringCase(name(lines_[i]), section)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

std::ptrdiff_t IniFile::findKey(std::string_view section, std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Key && line.section >= 0 &&
            windows1252EqualIgnoringCase(name(line), key) &&
            windows1252EqualIgnoringCase(name(lines_[static_cast<std::size_t>(line.section)]),
                                         section)) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

// New lines take the line end the file already uses; a new file gets CR LF.
std::string IniFile::lineEnd() const {
    for (const Line& line : lines_) {
        if (line.next > line.end) {
            return bytes_.substr(line.end, line.next - line.end);
        }
    }
    return "\r\n";
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const auto section_bytes = utf8ToWindows1252(section);
    const auto key_bytes = utf8ToWindows1252(key);
    if (!section_bytes || !key_bytes) {
        return std::string(fallback);
    }
    const std::ptrdiff_t found = findKey(*section_bytes, *key_bytes);
    if (found < 0) {
        return std::string(fallback);
    }
    const Line& line = lines_[static_cast<std::size_t>(found)];
    const std::string_view raw =
        std::string_view(bytes_).substr(line.value_start, line.end - line.value_start);
    return windows1252ToUtf8(valueAsRead(raw));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string section_bytes = nameBytes(section, true);
    const std::string key_bytes = nameBytes(key, false);
    rewrite([&]() -> std::optional<std::string> {
        const std::string eol = lineEnd();
        const std::string written = valueAsWritten(value);
        if (const std::ptrdiff_t found = findKey(section_bytes, key_bytes); found >= 0) {
            const Line& line = lines_[static_cast<std::size_t>(found)];
            return bytes_.substr(0, line.value_start) + written + bytes_.substr(line.end);
        }
        if (const std::ptrdiff_t header = findSection(section_bytes); header >= 0) {
            // After the section's last key line, so trailing blank lines and comments stay below.
            std::size_t after = static_cast<std::size_t>(header);
            for (std::size_t i = after + 1;
                 i < lines_.size() && lines_[i].kind != LineKind::Section; ++i) {
                if (lines_[i].kind == LineKind::Key) {
                    after = i;
                }
            }
            const Line& line = lines_[after];
            const std::string closing = line.next == line.end ? eol : std::string();
            return bytes_.substr(0, line.next) + closing + key_bytes + '=' + written + eol +
                   bytes_.substr(line.next);
        }
        std::string next = bytes_;
        if (!lines_.empty() && lines_.back().next == lines_.back().end) {
            next += eol;
        }
        return next + '[' + section_bytes + ']' + eol + key_bytes + '=' + written + eol;
    });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::string section_bytes = nameBytes(section, true);
    const std::string key_bytes = nameBytes(key, false);
    rewrite([&]() -> std::optional<std::string> {
        const std::ptrdiff_t found = findKey(section_bytes, key_bytes);
        if (found < 0) {
            return std::nullopt;
        }
        const Line& line = lines_[static_cast<std::size_t>(found)];
        return bytes_.substr(0, line.start) + bytes_.substr(line.next);
    });
}

void IniFile::rewrite(const std::function<std::optional<std::string>()>& change) {
    // Without the program's folder there is no place for the file, and never the working
    // directory.
    const std::string refused = "nach " + (path_.empty() ? std::string("kavtal.ini") : path_) +
                                " kann nicht geschrieben werden";
    if (path_.empty() && !held_) {
        throw ConsoleError(refused);
    }

    // From reading the file to renaming the new one over it, no other save of ours runs, so
    // none of them undoes this one's key or loses its own.
    std::optional<SaveLock> lock;
    if (!held_) {
        lock.emplace(path_);
        if (!lock->held() && makeFoldersFor(path_).empty()) {
            // The first save of a user's settings makes their folder, and takes the lock in it
            // before it reads: else a second program's save, locked, could clear away this one's
            // temporary file or be undone by it.
            lock.reset();
            lock.emplace(path_);
        }
    }

    // Start from the file as it is on disk now. One that exists but cannot be read is not
    // overwritten with what little this object knows.
    FileContent current =
        held_ ? FileContent{FileContent::Status::Read, bytes_, 0} : readRegularFile(path_);
    if (current.status == FileContent::Status::Read) {
        bytes_ = std::move(current.bytes);
    } else if (current.status == FileContent::Status::Missing) {
        bytes_.clear();
    } else {
        throw ConsoleError(refused);
    }
    parse();

    std::optional<std::string> next = change();
    if (!next) {
        return;  // nothing to change: the file stays as it is, byte for byte
    }
    // The next start would refuse a file past the read limit and run on the defaults.
    if (next->size() > kMaxReadBytes) {
        throw ConsoleError(refused +
                           ": die Datei würde größ"
                           "er als 16 MiB");
    }

    std::string reason;
    const auto* data = reinterpret_cast<const std::uint8_t*>(next->data());
    if (!held_) {
        if (!writeFileWhole(path_, std::span<const std::uint8_t>(data, next->size()), reason)) {
            throw ConsoleError(refused);
        }
    }
    bytes_ = std::move(*next);
    parse();
}

std::string settingsPathBeside(const std::string& executable_directory) {
    if (executable_directory.empty()) {
        return "";
    }
    std::string directory = executable_directory;
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    return directory + "kavtal.ini";
}

}  // namespace marrekstal
