// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/simulator_windows.h"

#include "config/version_check.h"

namespace marrekstal {

// Without a `mouse` the console itself takes the panel's mouse input. The console is told of its
// observer last, because its notifications go straight to main_, which has to be built and bound
// by then.
SimulatorWindows::SimulatorWindows(Tmain& console, Scheduler& loop, KeyState& keys,
                                   PanelInput* mouse)
    : console_(console),
      loop_(loop),
      main_(console.panel(), mouse != nullptr ? *mouse : console, loop) {
    main_.bindConsole(console);
    main_.attachKeyboard(keys, [&console](int key) { console.FormKeyDown(key); });
    console.setObserver(this);
}

// The console is held by reference and must outlive this object; unregistering here keeps it from
// notifying an observer that is gone.
SimulatorWindows::~SimulatorWindows() {
    console_.setObserver(nullptr);
}

// Until this has run the dialog pointers are null and the show methods do nothing, so a key
// pressed early opens no dialog. Each form is built before its view, which takes a reference to
// it. Both editors get a callback to the console's grundstellung().
void SimulatorWindows::createDialogs(const std::string& settings_path, ErrorSink& notices) {
    info_ = std::make_unique<InfoDialogView>(&main_, console_.state().version,
                                             configuredWebAddress(), notices);
    einstellung_ = std::make_unique<Teinstellung>(
        Teinstellung::Ports{settings_path, notices, [this] { console_.grundstellung(); }});
    einstellung_view_ = std::make_unique<SettingsDialogView>(*einstellung_, loop_, &main_);
    loop_.dispatch([this] { einstellung_->FormCreate(); });
    zielwahl_edit_form_ =
        std::make_unique<Tzielwahl_edit_form>(settings_path, [this] { console_.grundstellung(); });
    zielwahl_edit_view_ =
        std::make_unique<TargetKeyEditorView>(*zielwahl_edit_form_, loop_, &main_);
}

// The window is updated first and needs no service. service_ is null until setService() hands one
// over, and stays null when none could be offered.
void SimulatorWindows::controlChanged(const Control& control) {
    main_.controlChanged(control);
    if (service_ != nullptr) {
        service_->consoleChanged();
    }
}

// The lamp may be lit already: the bus hears of the radio on its own.
void SimulatorWindows::radioKeyed(bool) {
    if (service_ != nullptr) {
        service_->consoleChanged();
    }
}

void SimulatorWindows::showSettingsDialog() {
    if (einstellung_) {
        einstellung_->show();
    }
}

// Replaces whatever the caller put in `grundstellung`; runSimulator passes nullptr there, since
// the console is reached from here.
void SimulatorWindows::createRadioDialog(RadioDialog::Ports ports) {
    ports.grundstellung = [this] { console_.grundstellung(); };
    funkgeraet_ = std::make_unique<RadioDialog>(std::move(ports));
    funkgeraet_view_ = std::make_unique<RadioDialogView>(*funkgeraet_, loop_, &main_);
}

void SimulatorWindows::showRadioDialog() {
    if (funkgeraet_) {
        funkgeraet_->show();
    }
}

void SimulatorWindows::showInfoDialog() {
    if (info_) {
        info_->present();
    }
}

void SimulatorWindows::showTargetEditor(int ziel_nummer) {
    if (zielwahl_edit_form_) {
        zielwahl_edit_form_->showFor(ziel_nummer);
    }
}

// Ends the program too: runSimulator ties the window's `closed` signal to the application's exit,
// queued on the event loop.
void SimulatorWindows::closeWindow() {
    main_.close();
}

// An event that comes while there is no service is dropped, not kept for one set later; the same
// holds for the three handlers below.
void SimulatorWindows::alarmStarted(const std::vector<std::string>& codes,
                                    const std::string& program) {
    if (service_ != nullptr) {
        service_->alarmStarted(codes, program);
    }
}

void SimulatorWindows::callSent(const std::string& code) {
    if (service_ != nullptr) {
        service_->callSent(code);
    }
}

void SimulatorWindows::backAtRest() {
    if (service_ != nullptr) {
        service_->backAtRest();
    }
}

void SimulatorWindows::soundFailed(const std::string& text) {
    if (service_ != nullptr) {
        service_->soundFailed(text);
    }
}

}  // namespace marrekstal
