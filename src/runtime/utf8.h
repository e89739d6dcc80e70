// Counting characters, not bytes, in the program's UTF-8 texts ("exactly five characters").
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace marrekstal {

// The text split into its characters (a malformed byte counts as one character).
std::vector<std::string_view> utf8_characters(std::string_view text);
std::size_t utf8_length(std::string_view text);

}  // namespace marrekstal
