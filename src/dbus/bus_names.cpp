// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/bus_names.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QMetaType>

namespace marrekstal {

// Derives the console's bus names and paths from consoleServiceName(), except the fixed /Console
// alias: a service name of a.b.C gives the application path /a/b/C, the console path
// /a/b/C/Console and the interface a.b.C.Console1.
QString applicationObjectPath() {
    return "/" + consoleServiceName().replace('.', '/');
}
QString consoleObjectPath() {
    return applicationObjectPath() + "/Console";
}
QString consoleAliasPath() {
    return QStringLiteral("/Console");
}
QString consoleInterfaceName() {
    return consoleServiceName() + ".Console1";
}
QString consoleAliasInterface() {
    return consoleServiceName() + ".Console";
}
QString unknownCallerErrorName() {
    return consoleServiceName() + ".Error.UnknownCaller";
}

void registerBusTypes() {
    qRegisterMetaType<QDBusError>();
    qRegisterMetaType<QDBusMessage>();
}

}  // namespace marrekstal
