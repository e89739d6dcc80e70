// SPDX-License-Identifier: GPL-3.0-or-later
// The radio dialog on screen: the PTT box, the kind of line, the rig model, the port, lead, tail
// and time limit, "Test" with its result and "Schließen" over the siren picture.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QVariant>

#include "config/radio_dialog.h"
#include "config/settings_dialog.h"
#include "qt/dialog_window.h"
#include "runtime/scheduler.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace marrekstal {

class CheckBoxView;

class RadioDialogView : public DialogWindow {
    Q_OBJECT

  public:
    // Follows the model for its whole life; `main` is the console's window it centres on.
    RadioDialogView(RadioDialog& model, Scheduler& loop, QWidget* main);
    ~RadioDialogView() override;

    QComboBox* kind() const { return kind_; }
    QComboBox* model() const { return model_list_; }
    QLineEdit* port() const { return port_; }
    QComboBox* speed() const { return speed_; }
    QComboBox* handshake() const { return handshake_; }
    QComboBox* pttLine() const { return ptt_line_; }
    QLineEdit* pttPort() const { return ptt_port_; }
    QSpinBox* gpio() const { return gpio_; }
    CheckBoxView* invertedBox() const { return inverted_view_; }
    CheckBoxView* otherLineBox() const { return other_line_view_; }
    QSpinBox* lead() const { return lead_; }
    QSpinBox* tail() const { return tail_; }
    QSpinBox* limit() const { return limit_; }
    QPushButton* testButton() const { return test_button_; }
    QPushButton* closeButton() const { return close_button_; }
    QLabel* result() const { return result_; }
    CheckBoxView* pttBox() const { return ptt_view_; }

  protected:
    // The window system's close does not save: the only way out is "Schließen".
    void closeEvent(QCloseEvent* event) override;

  private:
    // Shows what the model holds.
    void refresh();
    // Hands what the operator changed to the model.
    void edited();
    // Enables the fields that count for the kind and line chosen.
    void enableForKind();
    // A list of choices, each said in words, with what kavtal.ini keeps behind it.
    QComboBox* addChoices(const char* name, int row, const char* caption,
                          const std::vector<std::pair<QString, QVariant>>& choices);

    RadioDialog& model_;
    Scheduler& loop_;
    CheckBox ptt_box_;
    bool refreshing_ = false;
    CheckBoxView* ptt_view_;
    QComboBox* kind_;
    QComboBox* model_list_;
    QLineEdit* port_;
    QComboBox* speed_;
    QComboBox* handshake_;
    QComboBox* ptt_line_;
    QLineEdit* ptt_port_;
    QSpinBox* gpio_;
    CheckBox inverted_box_;
    CheckBox other_line_box_;
    CheckBoxView* inverted_view_;
    CheckBoxView* other_line_view_;
    QSpinBox* lead_;
    QSpinBox* tail_;
    QSpinBox* limit_;
    std::map<QSpinBox*, std::pair<int, int>> ranges_;  // each box's good values
    QLabel* result_;
    QPushButton* test_button_;
    QPushButton* close_button_;
};

}  // namespace marrekstal
