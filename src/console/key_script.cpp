/*
 * Turns typed text into panel key names in one pass: cut out a word, lower its case, match it,
 * append its keys. The first word that matches nothing ends the pass, and the keys gathered so far
 * are dropped.
 */
#include "console/operator_keys.h"

#include <cctype>

namespace marrekstal {

std::optional<std::vector<std::string>> parse_operator_keys(std::string_view text,
                                                            std::string& reason) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string word(text.substr(at, end - at));
        at = end;
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

        if (word == "alarm") {
            keys.emplace_back("eGo");
            keys.emplace_back("eGo2");
        } else if (word == "l") {
            keys.emplace_back("Button11");
        } else if (word == "s") {
            keys.emplace_back("sprechtaste_button");
        } else if (word == "schluessel") {
            keys.emplace_back("schluessel_button");
        } else if (word.size() == 1 &&
                   std::string_view("fpwkae").find(word[0]) != std::string_view::npos) {
            // K and W press the same key, so both give button_w.
            keys.push_back(std::string("button_") + (word == "k" ? "w" : word));
        } else if (word.find_first_not_of("0123456789") == std::string::npos) {
            for (char digit : word) {
                // Zero is the tenth keypad key: "105" gives Button1, Button10, Button5.
                keys.push_back("Button" + std::to_string(digit == '0' ? 10 : digit - '0'));
            }
        } else {
            // The word is in lower case by now, so "Xy" is reported as 'xy'. On success the reason
            // is left untouched.
            reason = "unbekannte Taste '" + word + "'";
            return std::nullopt;
        }
    }
    return keys;
}

}  // namespace marrekstal
