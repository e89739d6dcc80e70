// SPDX-License-Identifier: GPL-3.0-or-later
// The control service on the session bus: the console's objects and its well-known name, served
// on the bus connection's own thread (console_bus_object.h).
#pragma once

#include <functional>
#include <memory>

#include "service/console_service.h"

namespace marrekstal {

// Offers the service on the session bus: the objects at once, the name without waiting for
// the bus. Null, without a word, when there is no session bus: the program runs on without it.
std::unique_ptr<ConsoleService> offerBusService(Tmain& console, Scheduler& loop,
                                                std::function<void()> raise);

// A second launch: asks the instance that holds the name to bring its window forward. True
// when it did, and this program has nothing more to do.
bool activateRunningInstance();

}  // namespace marrekstal
