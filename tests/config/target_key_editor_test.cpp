#include "config/target_key_editor.h"

#include <gtest/gtest.h>

namespace marrekstal::testing {
namespace {

TEST(LimitTyping, FiveTypedCharactersAtMostAndLongerStoredTextsStayWhole) {
    struct Case {
        const char* before;
        const char* after;  // what the field would hold after the keystroke or paste
        const char* kept;
        std::size_t cursor;
    };
    const Case cases[] = {
        {"", "1", "1", 1},
        {"1234", "12345", "12345", 5},
        {"12345", "123456", "12345", 5},        // a sixth typed character is refused
        {"12345", "129345", "12345", 2},        // also in the middle
        {"12", "12abcdef", "12abc", 5},         // a paste keeps what fits
        {"12345", "1x45", "1x45", 2},           // typing over a selection
        {"abcdefg", "abcdefgh", "abcdefg", 7},  // a longer stored text: no more typing
        {"abcdefg", "abcdef", "abcdef", 6},     // but deleting works
        {"abcdefg", "", "", 0},                 //
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC", 5},  // characters, not bytes
        {"aaaa", "aaaaaa", "aaaaa", 5},                       // a run of equal letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        std::size_t cursor = 99;
        EXPECT_EQ(limit_typing(c.before, c.after, 5, cursor), c.kept);
        EXPECT_EQ(cursor, c.cursor);
    }
}

TEST(TargetKeyEditor, ListEntriesMatchWithoutRegardToCase) {
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex("feueralarm"), 1);
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex("WARNUNG (VERSION BAYERN)"), 4);
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex("Entwarnung"), 6);
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex(Tzielwahl_edit_form::kPrompt), -1);
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex("Feueralarm "), -1);
    EXPECT_EQ(Tzielwahl_edit_form::entryIndex(""), -1);
}

}  // namespace
}  // namespace marrekstal::testing
