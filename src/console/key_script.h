// The operator's keys written as text, for the render tool and tests: "12345 F alarm" types
// the digits, chooses the siren program F and releases with both Alarm keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrekstal {

// The panel keys to click, in order, or nullopt with a German reason. Words: a run of digits
// (each a keypad key), F, P, W, K (the W key of the Bavarian variant), A, E, L (clear), S (the
// speak key), "schluessel" (the key switch) and "alarm" (the two-hand release: eGo, then eGo2).
// Letters in either case.
std::optional<std::vector<std::string>> parse_operator_keys(std::string_view text,
                                                            std::string& reason);

}  // namespace marrekstal
