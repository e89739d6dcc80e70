// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/integer_value.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "runtime/console_error.h"

namespace marrekstal {

// Checks every character itself before converting, since strtoll alone would accept leading blanks
// and stop at trailing letters; whatever fails reaches the single throw at the end.
std::int32_t toInteger(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    bool digits = i < text.size();
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            digits = false;
        }
    }
    if (digits) {
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // errno catches overflow of long long, the comparison what fits there but not in 32 bits:
        // "2147483648" converts, yet throws.
        if (errno == 0 && value >= INT32_MIN && value <= INT32_MAX) {
            return static_cast<std::int32_t>(value);
        }
    }
    throw ConsoleError("'" + text + "' ist kein gültiger Integerwert");
}

}  // namespace marrekstal
