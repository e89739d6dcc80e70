// SPDX-License-Identifier: GPL-3.0-or-later
// The target key editor's window: frameless, 400 x 266, centred on the main window when it
// opens, shown beside the console without blocking it, its fields bound to the editor model.
#pragma once

#include "config/target_key_editor.h"
#include "panel/control.h"
#include "qt/dialog_window.h"
#include "runtime/scheduler.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace marrekstal {

class TargetKeyEditorView : public DialogWindow {
    Q_OBJECT

  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 266;

    // Follows `editor` for its whole life; `main_window` is where it opens centred. Its button
    // runs on `loop`'s dispatch point, so a refused write reaches the message box.
    TargetKeyEditorView(Tzielwahl_edit_form& editor, Scheduler& loop, QWidget* main_window);
    ~TargetKeyEditorView() override;

    QLineEdit* ton1() const { return ton1_; }
    QLineEdit* text1() const { return text1_; }
    QComboBox* comboBox1() const { return combo_; }
    QPushButton* button1() const { return button_; }

  protected:
    // The editor has no way out but "Schließen", which saves.
    void closeEvent(QCloseEvent* event) override;

  private:
    void follow();
    QLineEdit* addField(const char* name, int left, std::string Tzielwahl_edit_form::*field);
    QLabel* addSizedLabel(const char* name, const QString& caption, QRect place, const Font& font);

    Tzielwahl_edit_form& editor_;
    Scheduler& loop_;
    QLineEdit* ton1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QComboBox* combo_ = nullptr;
    QPushButton* button_ = nullptr;
    bool following_ = false;  // the view is writing the model's texts into its controls
};

}  // namespace marrekstal
