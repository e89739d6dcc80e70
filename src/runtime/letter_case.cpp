// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/letter_case.h"

namespace marrekstal {

// Folds case by arithmetic on single Windows-1252 bytes, and the comparison folds both sides
// through the same function, so no locale setting can change which names match.
unsigned char windows1252Lower(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') {
        return byte + 0x20;
    }
    // × (0xD7) sits among the capitals but has no small form; adding 0x20 would turn it into ÷
    // (0xF7).
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) {
        return byte + 0x20;
    }
    switch (byte) {
        case 0x8A:  // Š
        case 0x8C:  // Œ
        case 0x8E:  // Ž
            return byte + 0x10;
        case 0x9F:  // Ÿ
            return 0xFF;
        default:
            return byte;
    }
}

bool windows1252EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (windows1252Lower(static_cast<unsigned char>(a[i])) !=
            windows1252Lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace marrekstal
