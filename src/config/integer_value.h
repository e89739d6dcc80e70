// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers read from the settings file: an optional sign and decimal digits within 32
// bits; anything else is the conversion error the operator sees.
#pragma once

#include <cstdint>
#include <string>

namespace marrekstal {

// The value, or ConsoleError "'<text>' ist kein gültiger Integerwert".
std::int32_t toInteger(const std::string& text);

}  // namespace marrekstal
