// SPDX-License-Identifier: GPL-3.0-or-later
// The control service on a named pipe of the user's session (Windows), and the --press client
// that reaches it; a second launch brings the running instance's window forward through it.
#include "app/links/service_listener.h"
#include "app/outside_links.h"
#include "pipe/pipe_press_line.h"
#include "pipe/pipe_transport.h"

namespace marrekstal {

const char* const kPressRoute = "über seine Pipe";
const char* const kWithoutBus = "";

std::unique_ptr<ConsoleEventListener> offerControlService(Tmain& console, Scheduler& loop,
                                                          std::function<void()> raise) {
    return listenerOf(offerPipeService(console, loop, std::move(raise)));
}

bool activateRunningInstance() {
    return activateInstanceOnPipe();
}

int pressKeysInRunningSimulator(int argc, char** argv, const std::string& keys, bool wait) {
    return pressKeys(argc, argv, keys, wait, [](int& code) { return reachSimulatorOnPipe(code); });
}

}  // namespace marrekstal
