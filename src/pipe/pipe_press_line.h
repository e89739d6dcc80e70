// SPDX-License-Identifier: GPL-3.0-or-later
// `marrekstal --press` over the control service's pipe: the simulator of this user in this
// session, when one runs.
#pragma once

#include <memory>

#include <QString>

#include "service/press_client.h"

namespace marrekstal {

std::unique_ptr<PressLine> reachSimulatorOnPipe(int& code);
// The same on the pipe of that name.
std::unique_ptr<PressLine> reachSimulatorOnPipe(int& code, const QString& name);

}  // namespace marrekstal
