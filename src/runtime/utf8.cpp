#include "runtime/utf8.h"

namespace marrekstal {

namespace {
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}
}  // namespace

std::vector<std::string_view> utf8_characters(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = sequence_length(static_cast<unsigned char>(text[i]));
        if (i + length > text.size()) {
            length = 1;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

std::size_t utf8_length(std::string_view text) {
    return utf8_characters(text).size();
}

bool utf8_well_formed(std::string_view text) {
    std::size_t i = 0;
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = byte(i + k);
            if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string escaped_for_terminal(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const std::string_view character : utf8_characters(text)) {
        const auto first = static_cast<unsigned char>(character.front());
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
    const std::vector<std::string_view> characters = utf8_characters(text);
    if (characters.size() <= max) {
        return escaped_for_terminal(text);
    }
    const std::size_t bytes = static_cast<std::size_t>(characters[max].data() - text.data());
    return escaped_for_terminal(text.substr(0, bytes)) + "...";
}

}  // namespace marrekstal
