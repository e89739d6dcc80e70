// SPDX-License-Identifier: GPL-3.0-or-later
// Counting characters, not bytes, in the program's UTF-8 texts ("exactly five characters").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrekstal {

// One character at byte `at` (< text.size()), decoded strictly: its code point and its length
// in bytes. A malformed byte (stray, cut-off sequence, overlong form, surrogate, beyond
// U+10FFFF) gives no code point and a length of 1: the next character starts after it.
struct Utf8Decoded {
    std::optional<char32_t> code_point;
    std::size_t length;
};
Utf8Decoded utf8Decode(std::string_view text, std::size_t at);

// The text split into its characters (a malformed byte counts as one character).
std::vector<std::string_view> utf8Characters(std::string_view text);
std::size_t utf8Length(std::string_view text);

// Well-formed UTF-8: no stray or cut-off sequence, no overlong form, no surrogate, nothing
// beyond U+10FFFF.
bool utf8WellFormed(std::string_view text);

// For a terminal: control characters and malformed bytes as escapes (\n, \t, \r, \0, \xNN),
// so that no byte of the text can move the cursor or switch the terminal's mode.
std::string escapedForTerminal(std::string_view text);

// Text from the command line said back to the operator: its first `max` characters, escaped,
// with "..." where it was cut.
std::string echoed(std::string_view text, std::size_t max = 40);

}  // namespace marrekstal
