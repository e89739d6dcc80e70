// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/key_script.h"

#include <cctype>

#include "console/tmain.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "runtime/utf8.h"
#include "runtime/virtual_scheduler.h"

namespace marrekstal {

namespace {

using Keys = std::vector<std::string>;

// One kind of word: the keys it clicks, or nullopt when the word is not of this kind.
using WordRule = std::optional<Keys> (*)(const std::string& word);

std::optional<Keys> keypadDigits(const std::string& word) {
    // An empty word would pass this test and click nothing, but parseKeyScript never hands one
    // over. Leading zeros stay: "042" clicks 0, 4 and 2.
    if (word.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    Keys keys;
    for (char digit : word) {
        keys.push_back(keypadKey(digit - '0'));
    }
    return keys;
}

// A function key by the letter on its face, in either variant: K is the yellow key of the
// Bavarian variant, in the place of W.
std::optional<Keys> functionKeyWord(const std::string& word) {
    for (const FunctionKey& key : kFunctionKeys) {
        for (const char* caption : {key.caption, key.bavarian_caption}) {
            // The word arrives in lower case from parseKeyScript, so only the caption is lowered
            // here. Whichever caption matches, the same key.name() is clicked, so the script does
            // not need to know the variant.
            if (word.size() == 1 && word[0] == std::tolower(static_cast<unsigned char>(*caption))) {
                return Keys{key.name()};
            }
        }
    }
    return std::nullopt;
}

std::optional<Keys> clearKeyWord(const std::string& word) {
    return word == "l" ? std::optional<Keys>(Keys{clearKey()}) : std::nullopt;
}

std::optional<Keys> twoHandReleaseWord(const std::string& word) {
    return word == "alarm" ? std::optional<Keys>(Keys{controls::eGo, controls::eGo2})
                           : std::nullopt;
}

std::optional<Keys> speakKey(const std::string& word) {
    return word == "s" ? std::optional<Keys>(Keys{controls::sprechtaste_button}) : std::nullopt;
}

std::optional<Keys> keySwitch(const std::string& word) {
    return word == "schluessel" ? std::optional<Keys>(Keys{controls::schluessel_button})
                                : std::nullopt;
}

// "z1" to "z50": a target key.
std::optional<Keys> targetKeyWord(const std::string& word) {
    // Checked before the conversion: at most two digits reach std::stoi, so it can neither throw
    // nor overflow. "z0" and "z05" fail on the leading zero, "z100" on its length.
    if (word.size() < 2 || word.size() > 3 || word[0] != 'z' || word[1] == '0' ||
        word.find_first_not_of("0123456789", 1) != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(word.substr(1));
    return n <= kTargetKeys ? std::optional<Keys>(Keys{targetKey(n)}) : std::nullopt;
}

// A new word: a rule above, a line here and one in kKeyScriptWords.
constexpr WordRule kRules[] = {
    keypadDigits, functionKeyWord, clearKeyWord,  twoHandReleaseWord,
    speakKey,     keySwitch,       targetKeyWord,
};

// The keys whose click makes the console sound: the second Alarm key and the speak key.
bool sounds(const std::string& key) {
    // The first Alarm key is left out because the release needs both, so the sound dates from the
    // second.
    return key == controls::eGo2 || key == controls::sprechtaste_button;
}

}  // namespace

const char* const kKeyScriptWords =
    "Ziffern, F P W K A E, L (Löschen), S (Sprechtaste),\n"
    "               schluessel (Schlüsselschalter), z1 bis z50 (Zielwahltasten),\n"
    "               alarm (beide Alarmtasten), z. B. \"z12 z3 alarm\"";

std::optional<std::vector<std::string>> parseKeyScript(std::string_view text, std::string& reason) {
    Keys keys;
    std::size_t at = 0;
    while (at < text.size()) {
        // The cast matters for UTF-8 text: a byte above 127 may be a negative char, which
        // std::isspace must not be given.
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string word(text.substr(at, end - at));
        at = end;
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        std::optional<Keys> clicked;
        // The first rule that accepts the word ends the search; clicked stays empty only when
        // every rule has refused.
        for (WordRule rule : kRules) {
            if ((clicked = rule(word))) {
                break;
            }
        }
        if (!clicked) {
            // One unknown word refuses the whole script, and the keys gathered before it are
            // dropped, so a caller never plays half a script. The word is quoted in lower case, as
            // the rules saw it.
            reason = "unbekannte Taste '" + echoed(word) + "'";
            return std::nullopt;
        }
        // A word may add several keys: "12 alarm" becomes four clicks, the two digits and then
        // both Alarm keys.
        keys.insert(keys.end(), clicked->begin(), clicked->end());
    }
    return keys;
}

std::optional<Ticks> playKeyScript(Tmain& console, VirtualScheduler& loop,
                                   const std::vector<std::string>& keys) {
    std::optional<Ticks> first_sound;
    for (const std::string& key : keys) {
        // The time is taken before the click, so nothing the click runs can shift it. Later
        // sounding keys leave it alone: in "z12 alarm s" the second Alarm key sets it, not the
        // speak key.
        if (!first_sound && sounds(key)) {
            first_sound = loop.now();
        }
        loop.dispatch([&] { console.click(key); });
        // Work that the click made due now runs before the next key, which so meets the console in
        // its settled state.
        loop.runUntil(loop.now());
    }
    return first_sound;
}

bool runToRest(Tmain& console, VirtualScheduler& loop, Ticks limit) {
    for (;;) {
        // Rest seen here may be brief, since the work run next at the same instant can start the
        // console again; the loop then goes round once more.
        const bool rested = loop.runWhile([&] { return !console.atRest(); }, limit);
        loop.runUntil(loop.now());
        // Asked before rested, so a console that comes to rest just as the limit is reached still
        // counts as a success.
        if (console.atRest()) {
            return true;
        }
        if (!rested) {
            return false;
        }
    }
}

}  // namespace marrekstal
