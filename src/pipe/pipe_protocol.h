// SPDX-License-Identifier: GPL-3.0-or-later
// The control service's language on the pipe: one JSON object per line, in UTF-8.
//   to the simulator:   {"id": 1, "call": "Press", "keys": "12345 F alarm"}
//                       {"id": 2, "call": "State"}   {"id": 3, "call": "Activate"}
//   from the simulator: {"id": 1, "reply": {...}}    {"id": 1, "error": NAME, "message": TEXT}
//                       {"signal": "CallSent", "args": ["12345"]}   (AlarmStarted, Idle,
//                       SoundFailed likewise, to every connection)
// The replies and refusals carry what the bus's do, under the same names.
#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace marrekstal {

// The pipe's name in the user's session: the application id and the user.
QString controlPipeName();

// One line on the pipe.
QByteArray pipeLine(const QJsonObject& object);

// The object of one line, without its end; nothing when it is not one.
std::optional<QJsonObject> pipeObject(const QByteArray& line);

// A value of the console's view or of an answer as JSON: texts, numbers, truth values, lists of
// them, dictionaries, and the programmed target keys as objects.
QJsonValue jsonOf(const QVariant& value);

// The longest line either end reads: a Press of the longest script in JSON's escapes fits.
inline constexpr qsizetype kLongestPipeLine = 64 * 1024;

}  // namespace marrekstal
