// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/key_vocabulary.h"

#include <charconv>

namespace marrekstal {

namespace {
constexpr std::string_view kTargetPrefix = "zielbutton_";
constexpr std::string_view kKeypadPrefix = "Button";
constexpr int kClearKeyNumber = 11;
}  // namespace

std::string targetKey(int n) {
    return std::string(kTargetPrefix) + std::to_string(n);
}

// The inverse of targetKey(): 0 means no target key, which is unambiguous as the keys count from
// 1.
int targetKeyNumber(std::string_view name) {
    if (!name.starts_with(kTargetPrefix)) {
        return 0;
    }
    const std::string_view digits = name.substr(kTargetPrefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first character that is no digit, so "zielbutton_3x" yields 3 with
    // `end` short of the end; an overflow sets `error`.
    const bool whole = error == std::errc() && end == digits.data() + digits.size();
    // Rebuilding the name refuses other spellings of a number: "zielbutton_07" parses as 7, but
    // targetKey(7) is "zielbutton_7".
    return whole && targetKey(n) == name && n >= 1 && n <= kTargetKeys ? n : 0;
}

std::string keypadKey(int d) {
    // Digit 0 takes number 10, after 1 to 9, which leaves 11 to the clear key.
    return std::string(kKeypadPrefix) + std::to_string(d == 0 ? 10 : d);
}

std::string clearKey() {
    return std::string(kKeypadPrefix) + std::to_string(kClearKeyNumber);
}

std::string functionKeyName(std::string_view letter) {
    return "button_" + std::string(letter);
}

std::string coverName(std::string_view letter) {
    return "deckel_" + std::string(letter);
}

std::string FunctionKey::name() const {
    return functionKeyName(letter);
}

std::string FunctionKey::cover() const {
    return coverName(letter);
}

// The result points into kFunctionKeys, so the caller must not free it; an unknown letter gives
// null.
const FunctionKey* findFunctionKey(std::string_view letter) {
    for (const FunctionKey& key : kFunctionKeys) {
        if (letter == key.letter) {
            return &key;
        }
    }
    return nullptr;
}

// `art` is the position in kTargetKinds, so reordering that table changes what each number means;
// values outside it give null.
const TargetKind* targetKind(std::int32_t art) {
    return art >= 0 && static_cast<std::size_t>(art) < kTargetKinds.size()
               ? &kTargetKinds[static_cast<std::size_t>(art)]
               : nullptr;
}

}  // namespace marrekstal
