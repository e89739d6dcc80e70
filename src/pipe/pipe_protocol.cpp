// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipe/pipe_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include "pipe/pipe_peer.h"
#include "service/console_view.h"
#include "service/control_names.h"

namespace marrekstal {

// Turns calls, answers and console values into single lines of JSON and back, and names the pipe
// they travel on. Lines are made by pipeLine() and taken apart by pipeObject(); values of the
// console's own types go through jsonOf() first, which calls itself for nested dictionaries.
QString controlPipeName() {
    return consoleServiceName() + "-" + sessionUserName();
}

// Compact JSON has no line breaks of its own and escapes those inside texts, so the one at the end
// marks where the object stops.
QByteArray pipeLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> pipeObject(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // A line such as [1] parses without error but is no object, so it gives nothing too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QJsonValue jsonOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QList<ProgrammedTarget>>()) {
        QJsonArray targets;
        for (const ProgrammedTarget& target : value.value<QList<ProgrammedTarget>>()) {
            targets.append(QJsonObject{{"number", target.number},
                                       {"code", target.code},
                                       {"kind", target.kind},
                                       {"caption", target.caption}});
        }
        return targets;
    }
    if (value.metaType() == QMetaType::fromType<QList<int>>()) {
        QJsonArray numbers;
        for (const int number : value.value<QList<int>>()) {
            numbers.append(number);
        }
        return numbers;
    }
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        return QJsonArray::fromStringList(value.toStringList());
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Through jsonOf() again, so that a target list inside a dictionary also becomes
            // objects.
            object.insert(it.key(), jsonOf(it.value()));
        }
        return object;
    }
    return QJsonValue::fromVariant(value);
}

}  // namespace marrekstal
