// SPDX-License-Identifier: GPL-3.0-or-later
// What one call of Press may hold, whichever way it came: a script is refused whole, before any
// key is pressed, when it does not parse or is too long.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace marrekstal {

// The script limits: characters and keys of one call, and keys and bytes that one caller may
// have waiting (the bytes stay far below what a transport holds for the whole connection, so
// that a caller is refused long before reading stops for everyone).
inline constexpr int kLongestScript = 4096;
inline constexpr int kMostKeys = 100;
inline constexpr int kMostKeysWaiting = 200;
inline constexpr qsizetype kMostBytesWaiting = 256 * 1024;

// The panel's keys of `script`, or nothing and the German reason for InvalidKeys.
std::optional<std::vector<std::string>> checkedScript(const QString& script, QString& reason);

// The German text of a Busy refusal when `waiting` keys of the caller wait already.
QString keysWaitingText(int waiting);

}  // namespace marrekstal
