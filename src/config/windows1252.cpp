// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/windows1252.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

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

// Outside 0x80 to 0x9F the byte value is the code point: 0xE9 stays U+00E9, while 0x80 becomes
// U+20AC through the table.
char32_t characterOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

// The inverse of characterOf. U+0080 gives nullopt, because byte 0x80 stands for U+20AC and the
// table does not hold U+0080.
std::optional<unsigned char> byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    // The position in the table gives the byte: U+0160 is found at index 10 and becomes 0x8A. The
    // undefined bytes are found too, as the table lists them under their own number.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Writes one to three bytes, so `c` must lie below 0x10000; the callers pass only values from the
// tables or single bytes. U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, that is 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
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

// `on_missing` may append a replacement to `out` and returns whether to go on. After false, `out`
// still holds what was encoded up to that point.
template <typename OnMissing>
bool encode(std::string_view text, std::string& out, OnMissing on_missing) {
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Decoded c = utf8Decode(text, i);
        i += c.length;
        // Malformed input has no code point and so takes the same path as a character without a
        // byte.
        const auto byte = c.code_point ? byteOf(*c.code_point) : std::nullopt;
        if (byte) {
            out += static_cast<char>(*byte);
        } else if (!on_missing(out)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Each letter that Windows-1252 holds with an accent, as the letter and the combining accent
// it is composed of.
struct Composition {
    char32_t base;
    char32_t mark;
    char32_t composed;
};
// Each `composed` value must be one that byteOf can encode, or composing would turn a letter into
// something that cannot be written.
constexpr Composition kCompositions[] = {
    {'A', 0x300, 0xC0},  {'E', 0x300, 0xC8},  {'I', 0x300, 0xCC},  {'O', 0x300, 0xD2},
    {'U', 0x300, 0xD9},  {'a', 0x300, 0xE0},  {'e', 0x300, 0xE8},  {'i', 0x300, 0xEC},
    {'o', 0x300, 0xF2},  {'u', 0x300, 0xF9},  {'A', 0x301, 0xC1},  {'E', 0x301, 0xC9},
    {'I', 0x301, 0xCD},  {'O', 0x301, 0xD3},  {'U', 0x301, 0xDA},  {'Y', 0x301, 0xDD},
    {'a', 0x301, 0xE1},  {'e', 0x301, 0xE9},  {'i', 0x301, 0xED},  {'o', 0x301, 0xF3},
    {'u', 0x301, 0xFA},  {'y', 0x301, 0xFD},  {'A', 0x302, 0xC2},  {'E', 0x302, 0xCA},
    {'I', 0x302, 0xCE},  {'O', 0x302, 0xD4},  {'U', 0x302, 0xDB},  {'a', 0x302, 0xE2},
    {'e', 0x302, 0xEA},  {'i', 0x302, 0xEE},  {'o', 0x302, 0xF4},  {'u', 0x302, 0xFB},
    {'A', 0x303, 0xC3},  {'N', 0x303, 0xD1},  {'O', 0x303, 0xD5},  {'a', 0x303, 0xE3},
    {'n', 0x303, 0xF1},  {'o', 0x303, 0xF5},  {'A', 0x308, 0xC4},  {'E', 0x308, 0xCB},
    {'I', 0x308, 0xCF},  {'O', 0x308, 0xD6},  {'U', 0x308, 0xDC},  {'Y', 0x308, 0x178},
    {'a', 0x308, 0xE4},  {'e', 0x308, 0xEB},  {'i', 0x308, 0xEF},  {'o', 0x308, 0xF6},
    {'u', 0x308, 0xFC},  {'y', 0x308, 0xFF},  {'A', 0x30A, 0xC5},  {'a', 0x30A, 0xE5},
    {'C', 0x327, 0xC7},  {'c', 0x327, 0xE7},  {'S', 0x30C, 0x160}, {'s', 0x30C, 0x161},
    {'Z', 0x30C, 0x17D}, {'z', 0x30C, 0x17E},
};

// Characters that composition replaces by another one, whose result Windows-1252 holds or
// composes further: the Angstrom and Kelvin signs, two combining tone marks, three Greek
// signs.
constexpr std::pair<char32_t, char32_t> kSingletons[] = {
    {0x212B, 0xC5}, {0x212A, 'K'}, {0x340, 0x300}, {0x341, 0x301},
    {0x387, 0xB7},  {0x1FEF, '`'}, {0x1FFD, 0xB4}, {0x37E, ';'},
};

// Wider than the marks in kCompositions on purpose: a second mark of any of these blocks must also
// stop a letter from being composed.
bool isCombiningMark(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// One lookup is enough, since no result in kSingletons is itself a source there.
char32_t singleton(char32_t c) {
    for (const auto& [from, to] : kSingletons) {
        if (from == c) {
            return to;
        }
    }
    return c;
}

}  // namespace

std::string composedForWindows1252(std::string_view text) {
    // `code` is empty for malformed input. `bytes` points into `text` and keeps the original
    // spelling for copying.
    struct Character {
        std::optional<char32_t> code;
        std::string_view bytes;
    };
    std::vector<Character> chars;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoded c = utf8Decode(text, i);
        // Singletons are replaced before pairs are sought, so "e" and U+0341 compose just as "e"
        // and U+0301 do.
        chars.push_back({c.code_point ? std::optional(singleton(*c.code_point)) : std::nullopt,
                         text.substr(i, c.length)});
        i += c.length;
    }
    std::string out;
    out.reserve(text.size());
    const auto put = [&](const Character& c) {
        // A differing code means that singleton replaced the character, so the new one is written.
        // Otherwise the original bytes are copied, which carries malformed input and characters
        // above U+FFFF through unchanged.
        if (c.code && utf8Decode(c.bytes, 0).code_point != c.code) {
            appendUtf8(out, *c.code);
        } else {
            out += c.bytes;
        }
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // A letter with exactly one accent after it; with more, the order of composition
        // would need the marks' classes, and the letter is left as it is.
        const bool one_mark =
            i + 1 < chars.size() && chars[i].code && chars[i + 1].code &&
            isCombiningMark(*chars[i + 1].code) &&
            !(i + 2 < chars.size() && chars[i + 2].code && isCombiningMark(*chars[i + 2].code));
        if (one_mark) {
            // After a letter with two marks, the first mark itself arrives here as a base with one
            // mark behind it. No row has a mark as its base, so it falls through to put.
            const auto found = std::find_if(
                std::begin(kCompositions), std::end(kCompositions), [&](const Composition& k) {
                    return k.base == *chars[i].code && k.mark == *chars[i + 1].code;
                });
            if (found != std::end(kCompositions)) {
                appendUtf8(out, found->composed);
                // Skips the mark just used; the loop's own step then passes the letter.
                ++i;
                continue;
            }
        }
        put(chars[i]);
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a lower bound: bytes from 0x80 up grow to two or three, as 0x80 does to 0xE2 0x82 0xAC.
    out.reserve(bytes.size());
    for (const char b : bytes) {
        appendUtf8(out, characterOf(static_cast<unsigned char>(b)));
    }
    return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    std::string out;
    // The first character without a byte ends the encoding, and the partial output is dropped.
    if (!encode(composedForWindows1252(text), out, [](std::string&) { return false; })) {
        return std::nullopt;
    }
    return out;
}

std::string utf8ToWindows1252Lossy(std::string_view text) {
    std::string out;
    // The callback returns true every time, so encode cannot fail here and its result is not
    // looked at.
    encode(composedForWindows1252(text), out, [](std::string& o) {
        o += '?';
        return true;
    });
    return out;
}

}  // namespace marrekstal
