// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog on screen: its boxes, headings, prefix field and "Schließen" over the
// siren picture, following the dialog model; shown without blocking the console.
#pragma once

#include <map>
#include <string>

#include "config/settings_dialog.h"
#include "qt/dialog_window.h"
#include "runtime/scheduler.h"

class QLineEdit;
class QPushButton;

namespace marrekstal {

class CheckBoxView;

class SettingsDialogView : public DialogWindow, public SettingsDialogObserver {
    Q_OBJECT

  public:
    // Observes the model for its whole life; `main` is the console's window it centres on.
    SettingsDialogView(Teinstellung& model, Scheduler& loop, QWidget* main);
    ~SettingsDialogView() override;

    CheckBoxView* boxView(const std::string& name) const;
    QLineEdit* field() const { return field_; }
    QPushButton* closeButton() const { return close_button_; }

    void boxChanged(const CheckBox& box) override;
    void fieldChanged(const EditField& field) override;
    void shown() override;
    void hidden() override;

  protected:
    // The window system's close does not save: the only way out is "Schließen".
    void closeEvent(QCloseEvent* event) override;

  private:
    Teinstellung& model_;
    Scheduler& loop_;
    std::map<std::string, CheckBoxView*> boxes_;
    QLineEdit* field_;
    QPushButton* close_button_;
};

}  // namespace marrekstal
