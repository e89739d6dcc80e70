#include "config/windows1252.h"

#include <array>

namespace marrekstal {

namespace {

// The characters of the bytes 0x80 to 0x9F; the undefined ones stand for themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t character_of(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<unsigned char> byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at `i` and moves past it; nullopt (having moved past one byte) for a
// malformed sequence, an overlong form or a surrogate.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + extra > text.size()) {
        return std::nullopt;
    }
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += extra;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return c;
}

template <typename OnMissing>
bool encode(std::string_view text, std::string& out, OnMissing on_missing) {
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = decode_utf8(text, i);
        const auto byte = c ? byte_of(*c) : std::nullopt;
        if (byte) {
            out += static_cast<char>(*byte);
        } else if (!on_missing(out)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        append_utf8(out, character_of(static_cast<unsigned char>(b)));
    }
    return out;
}

std::optional<std::string> utf8_to_windows1252(std::string_view text) {
    std::string out;
    if (!encode(text, out, [](std::string&) { return false; })) {
        return std::nullopt;
    }
    return out;
}

std::string utf8_to_windows1252_lossy(std::string_view text) {
    std::string out;
    encode(text, out, [](std::string& o) {
        o += '?';
        return true;
    });
    return out;
}

unsigned char windows1252_lower(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') {
        return byte + 0x20;
    }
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

bool windows1252_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (windows1252_lower(static_cast<unsigned char>(a[i])) !=
            windows1252_lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace marrekstal
