// SPDX-License-Identifier: GPL-3.0-or-later
// Well-formed UTF-8, and text from outside said back to a terminal without harm.
#include "runtime/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace marrekstal {
namespace {

TEST(Utf8, WellFormedIsTheStrictRule) {
    struct Row {
        std::string text;
        bool well_formed;
    };
    for (const Row& row :
         {Row{"12345", true}, Row{"", true}, Row{"Schl\xC3\xBCssel", true},
          Row{"\xE2\x82\xAC", true}, Row{"\xF0\x9F\x94\xA5", true}, Row{"\xF4\x8F\xBF\xBF", true},
          Row{"\xFF", false}, Row{"\xC3", false}, Row{"\xC3(", false}, Row{"\xC0\xBC", false},
          Row{"\xE0\x80\xBC", false}, Row{"\xED\xA0\x80", false}, Row{"\xF0\x8F\xBF\xBF", false},
          Row{"\xF4\x90\x80\x80", false}, Row{"\xF5\x80\x80\x80", false}, Row{"\x80", false}}) {
        EXPECT_EQ(utf8WellFormed(row.text), row.well_formed) << escapedForTerminal(row.text);
    }
}

// One decoder for counting and converting: a malformed byte is one character of its own and
// the next character starts after it, so an overlong form or a surrogate counts byte by byte.
TEST(Utf8, AMalformedByteIsOneCharacterAndTheNextStartsAfterIt) {
    struct Row {
        std::string text;
        std::size_t characters;
        std::optional<char32_t> first;
    };
    for (const Row& row :
         {Row{"a\xC3\xBC", 2, U'a'}, Row{"\xC3\xBC", 1, U'\u00FC'},
          Row{"\xF0\x9F\x94\xA5", 1, U'\U0001F525'}, Row{"\xF4\x8F\xBF\xBF", 1, U'\U0010FFFF'},
          Row{"\xC0\xBC", 2, {}}, Row{"\xED\xA0\x80", 3, {}}, Row{"\xE2\x82(", 3, {}},
          Row{"\xF4\x90\x80\x80", 4, {}},
          Row{"\x80"
              "12345",
              6,
              {}}}) {
        SCOPED_TRACE(escapedForTerminal(row.text));
        EXPECT_EQ(utf8Length(row.text), row.characters);
        const Utf8Decoded first = utf8Decode(row.text, 0);
        EXPECT_EQ(first.code_point, row.first);
        EXPECT_EQ(first.length, row.first ? utf8Characters(row.text)[0].size() : 1u);
    }
}

TEST(Utf8, EchoesAreShortAndHarmless) {
    EXPECT_EQ(escapedForTerminal(std::string("a\n\r\t\0b", 6)), "a\\n\\r\\t\\0b");
    EXPECT_EQ(escapedForTerminal("\x1B[31m\x07\x7F"), "\\x1b[31m\\x07\\x7f");
    EXPECT_EQ(escapedForTerminal("\xC2\x9B"
                                 "1m"),
              "\\xc2\\x9b1m")
        << "a C1 control";
    EXPECT_EQ(escapedForTerminal("\xFF\xC3\xBC"), "\\xff\xC3\xBC");
    EXPECT_EQ(echoed(std::string(40, '7')), std::string(40, '7'));
    EXPECT_EQ(echoed(std::string(100000, '7')), std::string(40, '7') + "...");
    EXPECT_EQ(echoed(std::string(39, 'x') + "\xC3\xBC\xC3\xBC"),
              std::string(39, 'x') + "\xC3\xBC...")
        << "characters, not bytes";
}

}  // namespace
}  // namespace marrekstal
