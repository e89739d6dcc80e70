#include "config/windows1252.h"

#include <array>

#include "runtime/utf8.h"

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

template <typename OnMissing>
bool encode(std::string_view text, std::string& out, OnMissing on_missing) {
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Decoded c = utf8_decode(text, i);
        i += c.length;
        const auto byte = c.code_point ? byte_of(*c.code_point) : std::nullopt;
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

}  // namespace marrekstal
