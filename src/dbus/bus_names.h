// SPDX-License-Identifier: GPL-3.0-or-later
// The console's names on the session bus, all from the application id: the well-known name,
// the object under it (and the short path scripts already use), the versioned interface (and
// the first one's name), and the errors the service answers with.
#pragma once

#include <QString>

#include "service/control_names.h"

namespace marrekstal {

// The application object (org.freedesktop.Application) at the name's own path.
QString applicationObjectPath();
QString consoleObjectPath();
QString consoleAliasPath();
QString consoleInterfaceName();
QString consoleAliasInterface();
QString unknownCallerErrorName();

// Once, before the first call on the bus: the types Qt's bus library hands between its threads
// when a call fails. Unregistered, each failed call of a burst writes "Trying to construct an
// instance of an invalid type" to stderr.
void registerBusTypes();

}  // namespace marrekstal
