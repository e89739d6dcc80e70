// SPDX-License-Identifier: GPL-3.0-or-later
// What the control service shows of the console: the panel's displays and lamps, the state of
// the alarm, the open message and the settings in use, read on the console thread into one map
// (by property name) that the transport's thread answers from.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace marrekstal {

class Tmain;

// One programmed target key: number, code, kind and caption.
struct ProgrammedTarget {
    int number = 0;
    QString code;
    int kind = 0;
    QString caption;
};

// The property names in the interface's order, each beside its key in State's dictionary.
struct ViewField {
    const char* property;
    const char* state_key;
};
extern const QList<ViewField> kViewFields;

// The console's view now; `message` is the text of the open message box, "" for none.
QVariantMap consoleView(const Tmain& console, const QString& message);
// The same under State's keys.
QVariantMap stateOf(const QVariantMap& view);

}  // namespace marrekstal

Q_DECLARE_METATYPE(marrekstal::ProgrammedTarget)
