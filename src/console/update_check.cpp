// SPDX-License-Identifier: GPL-3.0-or-later
// The version check at start, before the console's window is first shown.
#include "console/tmain.h"

namespace marrekstal {

void Tmain::nach_update_suchen() {
    if (ports_.http == nullptr) {
        return;
    }
    const auto notice = updateNotice(
        *ports_.http, [this] { return ports_.loop.now(); }, state_.version, ports_.update_adresse,
        configuredWebAddress());
    if (notice) {
        ports_.messages.report(*notice);
    }
}

}  // namespace marrekstal
