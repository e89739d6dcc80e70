/*
 * Passes the console's requests on to the window and dialogs; each pointer is null until its
 * setter has run, and a request made before then does nothing.
 */
#include "qt/qt_console_host.h"

#include "config/settings_dialog.h"
#include "config/target_key_editor.h"
#include "qt/dialog_window.h"
#include "qt/main_window.h"

namespace marrekstal {

void QtConsoleHost::showSettingsDialog() {
    if (settings_dialog_ != nullptr) {
        settings_dialog_->show();
    }
}

void QtConsoleHost::showTargetEditor(int ziel_nummer) {
    if (target_editor_ != nullptr) {
        target_editor_->showFor(ziel_nummer);
    }
}

void QtConsoleHost::showInfoDialog() {
    if (info_ != nullptr) {
        info_->present();
    }
}

void QtConsoleHost::closeWindow() {
    if (window_ != nullptr) {
        window_->close();
    }
}

}  // namespace marrekstal
