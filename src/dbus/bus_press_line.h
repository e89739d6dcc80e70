// SPDX-License-Identifier: GPL-3.0-or-later
// `marrekstal --press` over the session bus: the connection that holds the simulator's name,
// when it runs as this user.
#pragma once

#include <memory>

#include "service/press_client.h"

namespace marrekstal {

std::unique_ptr<PressLine> reachSimulatorOnBus(int& code);

}  // namespace marrekstal
