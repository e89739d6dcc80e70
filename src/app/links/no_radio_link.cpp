// SPDX-License-Identifier: GPL-3.0-or-later
// A build without Hamlib (Windows): no radio is keyed, and the radio dialog's test says so.
#include "app/outside_links.h"

namespace marrekstal {

const char* const kWithoutRadio = "  ohne Hamlib gebaut: sie tastet kein Funkgerät.\n";

RadioLink makeRadioLink(Scheduler&) {
    return {};
}

}  // namespace marrekstal
