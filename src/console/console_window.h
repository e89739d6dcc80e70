// What the console asks of the window around it: the settings dialog, the info dialog, the
// target key editor, and closing. The console calls it; the window implements it.
#pragma once

namespace marrekstal {

// All methods: console thread, from a console operation. Each shows without blocking the
// console; a dialog already shown only comes forward.
class ConsoleWindow {
  public:
    virtual ~ConsoleWindow() = default;
    virtual void showSettingsDialog() = 0;
    virtual void showInfoDialog() = 0;
    // The editor opens on target key `ziel_nummer` (1 to 50).
    virtual void showTargetEditor(int ziel_nummer) = 0;
    // Closes the main window, which runs its close handler and ends the program.
    virtual void closeWindow() = 0;
};

}  // namespace marrekstal
