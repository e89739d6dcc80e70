// The window around the console, and the panel's popup menu: the way to the settings, the radio,
// the info dialog and closing, since the window has no title bar.
#include "console/tmain.h"

namespace marrekstal {

void Tmain::setWindow(ConsoleWindow* window) {
    window_ = window;
    panel_.setObserver(window);
}

void Tmain::Einstellungen1Click() {
    if (window_ != nullptr) {
        window_->showSettingsDialog();
    }
}

void Tmain::Funkgeraet1Click() {
    if (window_ != nullptr) {
        window_->showRadioDialog();
    }
}

void Tmain::Info1Click() {
    if (window_ != nullptr) {
        window_->showInfoDialog();
    }
}

void Tmain::Schlieen1Click() {
    if (window_ != nullptr) {
        window_->closeWindow();
    }
}

}  // namespace marrekstal
