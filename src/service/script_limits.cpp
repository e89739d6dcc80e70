// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/script_limits.h"

#include "script/key_script.h"

namespace marrekstal {

// Refuses a script by three tests in order: length, so that an overlong text never reaches the
// parser, then syntax, then the number of keys, which is known only after parsing. The limits
// themselves pass: 100 keys are accepted, 101 refused. The reason is written only on refusal.
std::optional<std::vector<std::string>> checkedScript(const QString& script, QString& reason) {
    if (script.size() > kLongestScript) {
        reason = QString::fromUtf8("die Tastenfolge ist zu lang: höchstens %1 Zeichen")
                     .arg(kLongestScript);
        return std::nullopt;
    }
    std::string why;
    auto parsed = parseKeyScript(script.toStdString(), why);
    if (!parsed) {
        reason = QString::fromStdString(why);
        return std::nullopt;
    }
    const int count = static_cast<int>(parsed->size());
    if (count > kMostKeys) {
        reason = QString::fromUtf8("zu viele Tasten (%1): höchstens %2 in einem Aufruf")
                     .arg(count)
                     .arg(kMostKeys);
        return std::nullopt;
    }
    return parsed;
}

QString keysWaitingText(int waiting) {
    return QString::fromUtf8("das Pult hat noch %1 Tasten zu drücken; später noch einmal")
        .arg(waiting);
}

}  // namespace marrekstal
