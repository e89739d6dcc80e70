// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the console addresses by number or letter: the target keys, the keypad and the
// function keys, each with its name on the panel and all that the device makes of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings_schema.h"

namespace marrekstal {

// Target keys 1 to 20 sit on the console's own panel, the rest on the /400 extension.
constexpr int kTargetKeys = 50;
constexpr int kConsoleTargetKeys = 20;

// "zielbutton_" and n, for n = 1 to kTargetKeys.
std::string targetKey(int n);
// The number of a target key's name, or 0 for any other name.
int targetKeyNumber(std::string_view name);

// The keypad key of digit d (0 to 9): the digits 1 to 9 are "Button1" to "Button9", 0 is
// "Button10".
std::string keypadKey(int d);
// The clear key "L", the last of the keypad.
std::string clearKey();

// A function key: its letter names the key ("button_" and the letter) and its cover plate
// ("deckel_" and the letter); in the Bavarian variant the W key is the yellow K key of program 6.
struct FunctionKey {
    const char* letter;
    const char* caption;  // on its face and in the program display
    int program;          // the double-tone program it selects
    const char* bavarian_caption;
    int bavarian_program;
    std::optional<Setting> fitted_by;  // the option that fits it; none: always there

    std::string name() const;
    std::string cover() const;
    const char* captionIn(bool bavarian) const { return bavarian ? bavarian_caption : caption; }
    int programIn(bool bavarian) const { return bavarian ? bavarian_program : program; }
};

// In the order of the console's `funktionstaste`.
inline constexpr std::array<FunctionKey, 5> kFunctionKeys = {{
    {"f", "F", 1, "F", 1, std::nullopt},
    {"p", "P", 2, "P", 2, Setting::Probe},
    {"w", "W", 4, "K", 6, Setting::Warnung},
    {"a", "A", 7, "A", 7, Setting::ABC},
    {"e", "E", 8, "E", 8, Setting::Entwarnung},
}};

// The W key, which the Bavarian variant turns into its K key.
inline constexpr const FunctionKey& kWarningKey = kFunctionKeys[2];

// The key and the cover plate of a function key's letter.
std::string functionKeyName(std::string_view letter);
std::string coverName(std::string_view letter);
// The function key of a letter, or null.
const FunctionKey* findFunctionKey(std::string_view letter);

// What a target's kind of signal puts down for its alarm: a function key, as the standard or
// the Bavarian variant shows it, and the double-tone program, which for Entwarnung is 5, not
// the E key's 8.
struct TargetKind {
    const FunctionKey* key;  // null: none, and no letter shown
    bool bavarian;
    int program;

    const char* letter() const { return key != nullptr ? key->captionIn(bavarian) : ""; }
};
inline constexpr std::array<TargetKind, 7> kTargetKinds = {{
    {nullptr, false, 0},
    {&kFunctionKeys[0], false, 1},
    {&kFunctionKeys[1], false, 2},
    {&kFunctionKeys[2], false, 4},
    {&kFunctionKeys[2], true, 6},
    {&kFunctionKeys[3], false, 7},
    {&kFunctionKeys[4], false, 5},
}};

// The kind a stored number stands for, or null outside 0 to 6.
const TargetKind* targetKind(std::int32_t art);

}  // namespace marrekstal
