// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's windows: the console's window and its three dialogs, made in the device's
// order, and the one object through which the console reaches all of them.
#pragma once

#include <memory>
#include <string>

#include "app/outside_links.h"
#include "config/radio_dialog.h"
#include "config/settings_dialog.h"
#include "config/target_key_editor.h"
#include "console/console_observer.h"
#include "console/tmain.h"
#include "qt/info_dialog_view.h"
#include "qt/main_window.h"
#include "qt/radio_dialog_view.h"
#include "qt/settings_dialog_view.h"
#include "qt/target_key_editor_view.h"

namespace marrekstal {

// The console's window port in the program. A new dialog is a member here, made in
// createDialogs and shown by its show function; a listener beside the window (the control
// service) is told from the functions of the port it needs.
class SimulatorWindows : public ConsoleObserver {
  public:
    // The main window over the console's panel, joined to the console both ways: the console
    // tells it every change and asks it for dialogs and closing; its menu, its close, the
    // keyboard (`keys`) and the mouse reach the console. `mouse` stands between the window's
    // mouse and the console when given (a measuring tool), and passes everything on. The
    // console's creation handler runs after this, before any dialog exists.
    SimulatorWindows(Tmain& console, Scheduler& loop, KeyState& keys, PanelInput* mouse = nullptr);
    ~SimulatorWindows() override;
    SimulatorWindows(const SimulatorWindows&) = delete;
    SimulatorWindows& operator=(const SimulatorWindows&) = delete;

    // The three dialogs, hidden, in the device's order: info (which shows the console's version),
    // einstellung (which reads the settings file once, now) and zielwahl_edit_form. A save in
    // either resets the console. Until then the menu's dialogs show nothing.
    void createDialogs(const std::string& settings_path, ErrorSink& notices);

    // The radio dialog, hidden; a save resets the console. Until then the menu shows nothing.
    void createRadioDialog(RadioDialog::Ports ports);

    MainWindow& main() { return main_; }
    RadioDialogView* funkgeraet() const { return funkgeraet_view_.get(); }
    InfoDialogView* info() const { return info_.get(); }
    SettingsDialogView* einstellung() const { return einstellung_view_.get(); }
    TargetKeyEditorView* zielwahlEditForm() const { return zielwahl_edit_view_.get(); }

    void controlChanged(const Control& control) override;
    void showSettingsDialog() override;
    void showRadioDialog() override;
    void showInfoDialog() override;
    void showTargetEditor(int ziel_nummer) override;
    void closeWindow() override;
    void alarmStarted(const std::vector<std::string>& codes, const std::string& program) override;
    void callSent(const std::string& code) override;
    void backAtRest() override;
    void radioKeyed(bool keyed) override;
    void soundFailed(const std::string& text) override;

    // The control service that passes the console's events on; null: none is offered.
    void setService(ConsoleEventListener* service) { service_ = service; }

  private:
    ConsoleEventListener* service_ = nullptr;
    Tmain& console_;
    Scheduler& loop_;
    MainWindow main_;
    std::unique_ptr<InfoDialogView> info_;
    std::unique_ptr<Teinstellung> einstellung_;
    std::unique_ptr<SettingsDialogView> einstellung_view_;
    std::unique_ptr<Tzielwahl_edit_form> zielwahl_edit_form_;
    std::unique_ptr<TargetKeyEditorView> zielwahl_edit_view_;
    std::unique_ptr<RadioDialog> funkgeraet_;
    std::unique_ptr<RadioDialogView> funkgeraet_view_;
};

}  // namespace marrekstal
