// SPDX-License-Identifier: GPL-3.0-or-later
// What the console tells and asks of the program around it: every change of a control, the
// settings dialog, the info dialog, the target key editor, and closing. The console calls it.
#pragma once

#include <string>
#include <vector>

#include "panel/panel.h"

namespace marrekstal {

// The console's one observer: the program around it (the window, the control service, a tool
// or a test) hears every change and event of the console here, and is asked here for what only
// a window can do. All methods: console thread, from a console
// operation, synchronously, so that a window the console disables is disabled before the next
// click is read. Each dialog shows without blocking the console; one already shown only comes
// forward.
//
// Growing it: a new menu item with a dialog of its own is a handler of the console (beside
// Einstellungen1Click) that calls a new show function here, and a row of the main window's
// menu table. A listener that must hear the console's own events (an alarm released, a call's last
// tone, back at rest) gets a virtual function here with an empty body, called by the operation
// where that event happens; the program's implementation passes it on. Keys are pressed from
// outside through the console's `click`, the operation the window's mouse uses.
class ConsoleObserver : public PanelObserver {
  public:
    // A control changed: its view repaints before the next input (from the panel).
    void controlChanged(const Control& control) override = 0;
    virtual void showSettingsDialog() = 0;
    // The radio dialog; a window that has none (a tool, a test) shows nothing.
    virtual void showRadioDialog() {}
    virtual void showInfoDialog() = 0;
    // The editor opens on target key `ziel_nummer` (1 to 50).
    virtual void showTargetEditor(int ziel_nummer) = 0;
    // Closes the main window, which runs its close handler and ends the program.
    virtual void closeWindow() = 0;

    // The console's own events, for whoever follows the alarms (the control service).
    // A release's alarm has gone on air, as its first call's stream started: the codes in
    // sending order, and the siren program's letter or "" (a serial alarm takes each target's
    // program from its kind). A release whose sound does not start starts no alarm.
    virtual void alarmStarted(const std::vector<std::string>& codes, const std::string& program) {
        (void)codes;
        (void)program;
    }
    // The last tone of a call has sounded.
    virtual void callSent(const std::string& code) { (void)code; }
    // The console is back at rest, after an alarm or the speak key.
    virtual void backAtRest() {}
    // The radio the console keys has confirmed that it is keyed (true) or let go.
    virtual void radioKeyed(bool keyed) { (void)keyed; }
    // The sound output failed; `text` is what the operator's message says, told before it.
    virtual void soundFailed(const std::string& text) { (void)text; }
};

}  // namespace marrekstal
