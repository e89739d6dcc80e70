// Well-formed UTF-8, and text from outside said back to a terminal without harm.
#include "runtime/utf8.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(utf8_well_formed(row.text), row.well_formed) << escaped_for_terminal(row.text);
    }
}

TEST(Utf8, EchoesAreShortAndHarmless) {
    EXPECT_EQ(escaped_for_terminal(std::string("a\n\r\t\0b", 6)), "a\\n\\r\\t\\0b");
    EXPECT_EQ(escaped_for_terminal("\x1B[31m\x07\x7F"), "\\x1b[31m\\x07\\x7f");
    EXPECT_EQ(escaped_for_terminal("\xC2\x9B"
                                   "1m"),
              "\\xc2\\x9b1m")
        << "a C1 control";
    EXPECT_EQ(escaped_for_terminal("\xFF\xC3\xBC"), "\\xff\xC3\xBC");
    EXPECT_EQ(echoed(std::string(40, '7')), std::string(40, '7'));
    EXPECT_EQ(echoed(std::string(100000, '7')), std::string(40, '7') + "...");
    EXPECT_EQ(echoed(std::string(39, 'x') + "\xC3\xBC\xC3\xBC"),
              std::string(39, 'x') + "\xC3\xBC...")
        << "characters, not bytes";
}

}  // namespace
}  // namespace marrekstal
