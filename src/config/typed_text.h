// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator types, pastes or drops into a field of the target key editor: composed as
// the settings file can hold it, only characters it can hold, and no more than the field takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marrekstal {

struct TypedText {
    std::string text;
    std::size_t cursor = 0;  // in characters
};

// What an edit leaves in a field that takes at most `limit` characters. `before` is the text
// before the edit, `after` the text the field would hold, and `cursor` the character position
// in `after` where the cursor stands, at the end of what was typed, pasted or dropped. The new
// characters are composed (NFC) and those that Windows-1252 lacks are dropped; of what is left,
// the first characters that fit are kept, wherever the edit was and whatever it replaced.
// Deleting always works, and a longer text put there by the program stays whole until it is
// edited, and takes no more characters then. The cursor goes after the kept insertion.
TypedText limitTyping(std::string_view before, std::string_view after, std::size_t cursor,
                      std::size_t limit);

}  // namespace marrekstal
