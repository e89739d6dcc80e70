// SPDX-License-Identifier: GPL-3.0-or-later
// The console's observer, and the panel's popup menu: the way to the settings, the radio,
// the info dialog and closing, since the window has no title bar.
#include "console/tmain.h"

namespace marrekstal {

void Tmain::setObserver(ConsoleObserver* observer) {
    observer_ = observer;
    panel_.setObserver(observer);
}

void Tmain::Einstellungen1Click() {
    if (observer_ != nullptr) {
        observer_->showSettingsDialog();
    }
}

void Tmain::Funkgeraet1Click() {
    if (observer_ != nullptr) {
        observer_->showRadioDialog();
    }
}

void Tmain::Info1Click() {
    if (observer_ != nullptr) {
        observer_->showInfoDialog();
    }
}

void Tmain::Schlieen1Click() {
    if (observer_ != nullptr) {
        observer_->closeWindow();
    }
}

}  // namespace marrekstal
