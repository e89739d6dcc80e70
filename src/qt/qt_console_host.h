// What the console asks of the Qt window around it: the dialogs of the popup menu and closing
// the main window.
#pragma once

#include "console/tmain.h"

namespace marrekstal {

class DialogWindow;
class MainWindow;
class Tzielwahl_edit_form;
class Teinstellung;

class QtConsoleHost : public ConsoleHost {
  public:
    // The console is made before its window, so the window joins afterwards.
    void setWindow(MainWindow* window) { window_ = window; }
    void setTargetEditor(Tzielwahl_edit_form* editor) { target_editor_ = editor; }
    void setSettingsDialog(Teinstellung* dialog) { settings_dialog_ = dialog; }
    void setInfoDialog(DialogWindow* info) { info_ = info; }

    void showSettingsDialog() override;
    void showInfoDialog() override;
    void showTargetEditor(int ziel_nummer) override;
    void closeWindow() override;

  private:
    MainWindow* window_ = nullptr;
    Tzielwahl_edit_form* target_editor_ = nullptr;
    Teinstellung* settings_dialog_ = nullptr;
    DialogWindow* info_ = nullptr;
};

}  // namespace marrekstal
