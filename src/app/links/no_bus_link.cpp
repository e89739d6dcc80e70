// SPDX-License-Identifier: GPL-3.0-or-later
// A build without D-Bus (Windows): no control service, and --press says why it cannot press.
#include <cstdio>

#include "app/outside_links.h"

namespace marrekstal {

const char* const kPressRoute = "über den Sitzungsbus";
const char* const kWithoutBus = "  ohne Sitzungsbus (D-Bus) gebaut: --press und --wait fehlen.\n";

std::unique_ptr<ConsoleEventListener> offerControlService(Tmain&, Scheduler&,
                                                          std::function<void()>) {
    return nullptr;
}

bool activateRunningInstance() {
    // Without the bus no running instance is found: every launch opens a window.
    return false;
}

int pressKeysInRunningSimulator(int, char**, const std::string&, bool) {
    std::fputs(
        "marrekstal: --press gibt es in dieser Ausgabe nicht, sie ist ohne Sitzungsbus "
        "(D-Bus) gebaut\n",
        stderr);
    // As when no simulator is reached.
    return 1;
}

}  // namespace marrekstal
