// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/utf8.h"

namespace marrekstal {

// Walks UTF-8 text one character at a time: utf8Decode judges the sequence that starts at one
// byte, and the walks over a text step on by the length it reports. That length is never 0, so
// each walk ends even on garbage. utf8Characters hands out views into the caller's text, valid
// only as long as that text; echoed uses their addresses to turn a character count into a byte
// offset.
Utf8Decoded utf8Decode(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    constexpr Utf8Decoded kMalformed{std::nullopt, 1};
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong form,
    // C0 and C1 are left out because they could only spell what fits in one byte: C1 BF would be
    // U+007F.
    if (lead >= 0xC2 && lead <= 0xDF) {     // no surrogate, nothing beyond U+10FFFF
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // E0 9F BF would spell U+07FF, which fits in two bytes; ED A0 80 would be U+D800, the
        // first surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        // F0 8F BF BF would be U+FFFF, which fits in three bytes; F4 90 80 80 would be U+110000.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kMalformed;
    }
    // Must come before the loop, which reads without a bounds check. A cut-off E2 82 at the end of
    // the text thus counts as two malformed characters.
    if (at + length > text.size()) {
        return kMalformed;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(at + k);
        if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) {
            return kMalformed;
        }
        // Six bits per further byte: E2 82 AC goes from 2 to 0x82 to 0x20AC, the euro sign.
        c = (c << 6) | (next & 0x3F);
    }
    return {c, length};
}

std::vector<std::string_view> utf8Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Decode(text, i).length;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

std::size_t utf8Length(std::string_view text) {
    return utf8Characters(text).size();
}

bool utf8WellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoded d = utf8Decode(text, i);
        if (!d.code_point) {
            return false;
        }
        i += d.length;
    }
    return true;
}

std::string escapedForTerminal(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const std::string_view character : utf8Characters(text)) {
        const auto first = static_cast<unsigned char>(character.front());
        // A valid one-byte character is below 0x80, so this needs no second decoding.
        const bool malformed = character.size() == 1 && first >= 0x80;
        // C1 controls (U+0080 to U+009F) switch terminals as their 7-bit forms do.
        const bool c1 = character.size() == 2 && first == 0xC2 &&
                        static_cast<unsigned char>(character[1]) < 0xA0;
        if (character.size() == 1 && first == '\n') {
            out += "\\n";
        } else if (character.size() == 1 && first == '\r') {
            out += "\\r";
        } else if (character.size() == 1 && first == '\t') {
            out += "\\t";
        } else if (character.size() == 1 && first == 0) {
            out += "\\0";
        } else if (malformed || c1 || (character.size() == 1 && (first < 0x20 || first == 0x7F))) {
            // Byte by byte, so U+009B comes out as \xc2\x9b.
            for (const char c : character) {
                const auto b = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        } else {
            out += character;
        }
    }
    return out;
}

std::string echoed(std::string_view text, std::size_t max) {
    const std::vector<std::string_view> characters = utf8Characters(text);
    if (characters.size() <= max) {
        return escapedForTerminal(text);
    }
    // characters[max] exists here, and its start is the byte length of the first max characters.
    // Cutting before escaping keeps an escape from being split.
    const std::size_t bytes = static_cast<std::size_t>(characters[max].data() - text.data());
    return escapedForTerminal(text.substr(0, bytes)) + "...";
}

}  // namespace marrekstal
