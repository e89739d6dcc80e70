// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/typed_text.h"

#include <vector>

#include "config/windows1252.h"
#include "runtime/utf8.h"

namespace marrekstal {

namespace {

std::string join(const std::vector<std::string_view>& chars, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < chars.size(); ++i) {
        text += chars[i];
    }
    return text;
}

// The text as kavtal.ini can hold it: composed, and without the characters it lacks.
std::string holdable(std::string_view text) {
    std::string kept;
    const std::string composed = composedForWindows1252(text);
    for (const std::string_view c : utf8Characters(composed)) {
        if (utf8ToWindows1252(c)) {
            kept += c;
        }
    }
    return kept;
}

}  // namespace

TypedText limitTyping(std::string_view before, std::string_view after, std::size_t cursor,
                      std::size_t limit) {
    const std::vector<std::string_view> typed = utf8Characters(after);
    cursor = std::min(cursor, typed.size());
    // What stands after the cursor was there before the edit, unless the edit was of another
    // kind (an undo, say): then all of it counts as new.
    std::string tail = join(typed, cursor, typed.size());
    std::string head_typed = join(typed, 0, cursor);
    if (!before.ends_with(tail)) {
        head_typed += tail;
        tail.clear();
    }
    const std::vector<std::string_view> old_head =
        utf8Characters(before.substr(0, before.size() - tail.size()));
    const std::string new_head = holdable(head_typed);
    const std::vector<std::string_view> head = utf8Characters(new_head);
    const std::size_t tail_length = utf8Length(tail);

    // The part of the old text before the edit, as far as the new text still starts with it.
    std::size_t kept_before = 0;
    while (kept_before < old_head.size() && kept_before < head.size() &&
           old_head[kept_before] == head[kept_before]) {
        ++kept_before;
    }
    std::size_t keep = head.size();
    if (head.size() + tail_length > limit) {
        const std::size_t room = limit > tail_length ? limit - tail_length : 0;
        keep = std::min(head.size(), std::max(kept_before, room));
    }
    return {join(head, 0, keep) + tail, keep};
}

}  // namespace marrekstal
