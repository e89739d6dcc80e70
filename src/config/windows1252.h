// SPDX-License-Identifier: GPL-3.0-or-later
// The code page of the settings file: Windows-1252 bytes on disk, UTF-8 in the program, and
// the letter case rule the profile file applies to its section and key names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/letter_case.h"

namespace marrekstal {

// Every byte becomes one character. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, so that a file read and
// written again keeps every byte.
std::string windows1252ToUtf8(std::string_view bytes);

// The text composed (NFC) as far as the result is a character of the code page: a letter and
// one combining accent become the accented letter ("e" and U+0301 become "é"), and the
// few characters that composition replaces by one of the code page take its place (the
// Angstrom sign becomes "Å"). Everything else stays as it is.
std::string composedForWindows1252(std::string_view text);

// The bytes of `text`, composed as above, or nullopt when a character has no byte in the code
// page or the text is not well-formed UTF-8.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

// The same, with '?' for each character that has no byte.
std::string utf8ToWindows1252Lossy(std::string_view text);

}  // namespace marrekstal
