// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/key_vocabulary.h"

#include <gtest/gtest.h>

#include <string>

#include "panel/panel.h"

namespace marrekstal {
namespace {

// Checks that target key numbers and their names convert both ways, and that the names and
// captions of the keypad and function keys agree with a freshly built Panel. Numbers start at 1
// because 0 is the answer for a name that is no target key.
TEST(KeyVocabulary, TargetKeyNamesReadBackToTheirNumberAndNothingElseDoes) {
    for (int n = 1; n <= kTargetKeys; ++n) {
        EXPECT_EQ(targetKeyNumber(targetKey(n)), n);
    }
    // Near misses: a leading zero must not pass as a second spelling of 7.
    for (const char* other : {"zielbutton_0", "zielbutton_51", "zielbutton_07", "zielbutton_7x",
                              "zielbutton_", "zielbutton_-1", "Button7", "Zielbutton_7"}) {
        EXPECT_EQ(targetKeyNumber(other), 0) << other;
    }
}

TEST(KeyVocabulary, EachNameIsTheKeyThePanelShowsForIt) {
    const Panel panel;
    for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(panel.at(keypadKey(d)).caption, std::to_string(d));
    }
    EXPECT_EQ(panel.at(clearKey()).caption, "L");
    for (const FunctionKey& key : kFunctionKeys) {
        EXPECT_EQ(panel.at(key.name()).caption, key.caption);
        EXPECT_EQ(panel.at(key.cover()).left, panel.at(key.name()).left) << key.letter;
        // Compared by address: the lookup must return the table's own entry.
        EXPECT_EQ(findFunctionKey(key.letter), &key);
    }
    EXPECT_EQ(findFunctionKey("k"), nullptr) << "the K key is the W key's Bavarian face";
    EXPECT_EQ(targetKind(7), nullptr);
    EXPECT_EQ(targetKind(-1), nullptr);
}

}  // namespace
}  // namespace marrekstal
