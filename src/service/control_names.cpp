// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/control_names.h"

#include "identity/program_identity.h"

namespace marrekstal {

// Takes the service's name from the application id and appends a fixed suffix for each refusal, so
// all three change together.
QString consoleServiceName() {
    return QString::fromUtf8(kApplicationId);
}
QString invalidKeysErrorName() {
    return consoleServiceName() + ".Error.InvalidKeys";
}
QString busyErrorName() {
    return consoleServiceName() + ".Error.Busy";
}

}  // namespace marrekstal
