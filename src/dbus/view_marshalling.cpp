// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/view_marshalling.h"

#include <QDBusMetaType>

namespace marrekstal {

// Writes and reads a programmed target as one bus structure; both operators must keep the same
// field order, which also fixes its signature.
QDBusArgument& operator<<(QDBusArgument& argument, const ProgrammedTarget& target) {
    argument.beginStructure();
    argument << target.number << target.code << target.kind << target.caption;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ProgrammedTarget& target) {
    argument.beginStructure();
    argument >> target.number >> target.code >> target.kind >> target.caption;
    argument.endStructure();
    return argument;
}

void registerConsoleViewTypes() {
    qDBusRegisterMetaType<ProgrammedTarget>();
    // The list is a type of its own to Qt and needs registering besides its element.
    qDBusRegisterMetaType<QList<ProgrammedTarget>>();
}

}  // namespace marrekstal
