// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's check box on screen: a standard 13 px square at the left edge with its caption
// beside it over whatever lies behind; it ticks as the button goes down, as the model says.
#pragma once

#include <QWidget>

#include "config/settings_dialog.h"
#include "runtime/scheduler.h"

namespace marrekstal {

class CheckBoxView : public QWidget {
  public:
    static constexpr int kSquare = 13;
    static constexpr int kCaptionGap = 4;

    // Placed at the model's place under `parent`; input goes to the model through the loop's
    // dispatch point, so that an error of a handler it sets off reaches the error sink.
    CheckBoxView(CheckBox& box, Scheduler& loop, QWidget* parent);

    CheckBox& box() const { return box_; }
    // The model's look changed (state, enabled flag); a screen reader hears of it.
    void refresh();
    // A click from outside the mouse (a screen reader's toggle action): a press and a release,
    // after the current handler, so that a message box does not hold the reader's call.
    void clickLater();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    CheckBox& box_;
    Scheduler& loop_;
    bool held_ = false;  // a press of this view's that has not been released yet
    bool told_checked_ = false;
    bool told_enabled_ = true;
};

}  // namespace marrekstal
