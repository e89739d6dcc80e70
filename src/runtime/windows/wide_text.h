// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' own calls take UTF-16; the core's paths and texts are UTF-8.
#pragma once

#include <string>

namespace marrekstal {

std::wstring wideFromUtf8(const std::string& text);
std::string utf8FromWide(const std::wstring& text);

}  // namespace marrekstal
