// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/target_key_editor.h"

#include <gtest/gtest.h>

namespace marrekstal::testing {
namespace {

// Checks the lookup of a list entry by its text: letter case makes no difference, but the rest
// must match exactly, so a trailing blank, an empty text or the prompt gives -1.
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
