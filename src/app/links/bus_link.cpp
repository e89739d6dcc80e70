// SPDX-License-Identifier: GPL-3.0-or-later
// The control service on the session bus, and the --press client that reaches it.
#include "app/links/service_listener.h"
#include "app/outside_links.h"
#include "dbus/bus_press_line.h"
#include "dbus/bus_transport.h"

namespace marrekstal {

const char* const kPressRoute = "über den Sitzungsbus";
const char* const kWithoutBus = "";

std::unique_ptr<ConsoleEventListener> offerControlService(Tmain& console, Scheduler& loop,
                                                          std::function<void()> raise) {
    return listenerOf(offerBusService(console, loop, std::move(raise)));
}

int pressKeysInRunningSimulator(int argc, char** argv, const std::string& keys, bool wait) {
    return pressKeys(argc, argv, keys, wait, reachSimulatorOnBus);
}

}  // namespace marrekstal
