// SPDX-License-Identifier: GPL-3.0-or-later
// The console's view on the bus: a programmed target key as the structure (isis).
#pragma once

#include <QDBusArgument>

#include "service/console_view.h"

namespace marrekstal {

QDBusArgument& operator<<(QDBusArgument& argument, const ProgrammedTarget& target);
const QDBusArgument& operator>>(const QDBusArgument& argument, ProgrammedTarget& target);
// Once, before the first view is marshalled.
void registerConsoleViewTypes();

}  // namespace marrekstal
