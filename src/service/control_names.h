// SPDX-License-Identifier: GPL-3.0-or-later
// The service's names that every transport shares, all from the application id: the service's
// own name and the names of its refusals.
#pragma once

#include <QString>

namespace marrekstal {

QString consoleServiceName();
QString invalidKeysErrorName();
QString busyErrorName();

}  // namespace marrekstal
