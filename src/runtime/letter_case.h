// SPDX-License-Identifier: GPL-3.0-or-later
// Names compared without regard to letter case, as the original platform compares them: byte
// by byte in Windows-1252, the code page of the settings file, whose first 128 are ASCII.
#pragma once

#include <string_view>

namespace marrekstal {

// The small letter of a Windows-1252 byte (A-Z, À-Þ without ×, Š, Œ, Ž, Ÿ); other bytes as
// they are.
unsigned char windows1252Lower(unsigned char byte);

// Equal without regard to case, byte by byte in Windows-1252 (for ASCII names: ASCII case).
bool windows1252EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace marrekstal
