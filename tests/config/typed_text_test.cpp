// SPDX-License-Identifier: GPL-3.0-or-later
// What an edit of a target key field keeps: the first characters that fit wherever the edit
// was, composed as the settings file holds them, and only what the file can hold.
#include "config/typed_text.h"

#include <gtest/gtest.h>

#include "config/ini_file.h"
#include "config/windows1252.h"
#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

TEST(LimitTyping, KeepsTheFirstCharactersThatFitWhereverTheEditWas) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;   // what the field would hold after the edit
        std::size_t cursor;  // where the cursor stands then, in characters
        const char* kept;
        std::size_t kept_cursor;
    };
    const Case cases[] = {
        {"one typed character", "", "1", 1, "1", 1},
        {"the fifth", "1234", "12345", 5, "12345", 5},
        {"a sixth is refused", "12345", "123456", 6, "12345", 5},
        {"also in the middle", "12345", "129345", 3, "12345", 2},
        {"a paste over all", "0", "1234567890", 10, "12345", 5},
        {"a paste over all that ends as the old text", "0", "123450", 6, "12345", 5},
        {"a caption over all", "0", "ABCDEFG0", 8, "ABCDE", 5},
        {"a paste over part", "12345", "12abcdef5", 8, "12ab5", 4},
        {"a paste at the start", "123", "abcd123", 4, "ab123", 2},
        {"a paste in the middle", "1234", "12xyz34", 5, "12x34", 3},
        {"a paste at the end", "12", "12abcdef", 8, "12abc", 5},
        {"a paste that begins as the old text", "12", "1212121", 7, "12121", 5},
        {"typing over a selection", "12345", "1x5", 2, "1x5", 2},
        {"text moved by drag and drop", "12345", "34125", 4, "34125", 4},
        {"a longer stored text takes no more", "abcdefg", "abcdefgh", 8, "abcdefg", 7},
        {"nor over a selection", "abcdefg", "abXYefg", 4, "abefg", 2},
        {"but deleting works", "abcdefg", "abcdef", 6, "abcdef", 6},
        {"deleting in the middle", "abcdefg", "abdefg", 2, "abdefg", 2},
        {"deleting all", "abcdefg", "", 0, "", 0},
        {"characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xC3\xA9", 6,
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC", 5},
        {"a run of equal letters", "aaaa", "aaaaaa", 6, "aaaaa", 5},
        {"a decomposed letter", "0", "Cafe\xCC\x81", 5, "Caf\xC3\xA9", 4},
        {"an accent typed after the letter", "Cafe", "Cafe\xCC\x81", 5, "Caf\xC3\xA9", 4},
        {"characters the file cannot hold", "",
         "A\xCE\xA9"
         "B\xE4\xB8\xAD"
         "C",
         5, "ABC", 3},
        {"an accent with no letter of the file", "", "x\xCC\x81y", 3, "xy", 2},
        {"an edit of another kind counts as new", "12", "abcdefg", 3, "abcde", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TypedText kept = limitTyping(c.before, c.after, c.cursor, 5);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.cursor, c.kept_cursor);
    }
}

TEST(Windows1252, ComposesWhatTheCodePageHoldsAndNothingElse) {
    const std::pair<const char*, const char*> cases[] = {
        {"e\xCC\x81", "\xC3\xA9"},                         // e + acute
        {"A\xCC\x8A", "\xC3\x85"},                         // A + ring
        {"\xE2\x84\xAB", "\xC3\x85"},                      // Angstrom sign
        {"\xE2\x84\xAA", "K"},                             // Kelvin sign
        {"s\xCC\x8C", "\xC5\xA1"},                         // s + caron
        {"Y\xCC\x88", "\xC5\xB8"},                         // Y + diaeresis
        {"e\xCD\x81", "\xC3\xA9"},                         // the acute tone mark
        {"x\xCC\x81", "x\xCC\x81"},                        // no such letter
        {"a\xCC\x81\xCC\xA3", "a\xCC\x81\xCC\xA3"},        // two marks: left alone
        {"\xC3\xA9", "\xC3\xA9"},                          // composed already
        {"\xF0\x9F\x94\xA5\xFF", "\xF0\x9F\x94\xA5\xFF"},  // beyond the code page, malformed
    };
    for (const auto& [text, composed] : cases) {
        EXPECT_EQ(composedForWindows1252(text), composed) << text;
    }
}

// What reaches the file is composed first, so a decomposed letter is stored as its byte.
TEST(Windows1252, ADecomposedLetterIsStoredAsItsByte) {
    testing::TempFolder folder{"compose"};
    const std::string path = (folder / "kavtal.ini").string();
    IniFile(path).WriteString("KavTal", "Klartext1",
                              "Caf"
                              "e\xCC\x81");
    EXPECT_EQ(readFile(path), "[KavTal]\r\nKlartext1=Caf\xE9\r\n");
}

}  // namespace
}  // namespace marrekstal
