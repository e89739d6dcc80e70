// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of every view of a panel control: it follows its model control (place, size,
// visibility) and repaints when the model says that control changed.
#pragma once

#include <string>

#include <QWidget>

#include "panel/panel.h"
#include "runtime/scheduler.h"

class QMenu;

namespace marrekstal {

class WindowDrag;

// What every view needs: the model it shows, where it forwards the mouse, the loop whose
// dispatch point catches the errors of that input, the panels' popup menu, and the window's drag.
struct ViewContext {
    const Panel& panel;
    PanelInput& input;
    Scheduler& loop;
    QMenu* popup = nullptr;
    WindowDrag* drag = nullptr;
};

class ControlView : public QWidget {
  public:
    ControlView(const Control& control, const ViewContext& context, QWidget* parent);

    const Control& control() const { return control_; }
    const std::string& name() const { return control_.name; }

    // Takes place, size and visibility from the model and repaints.
    virtual void refresh();
    // The widget that holds the control's children (a sunken plate keeps them inside its edge).
    virtual QWidget* childHost() { return this; }
    // Shown wholly inside the window: the second panel of a narrow window lies beyond its edge.
    bool withinWindow() const;
    const ViewContext& context() const { return context_; }

  protected:
    // The size the control has on screen; a label measures its text when the model leaves it 0.
    virtual QSize modelSize() const;

    // A control that carries the window moves it with the left or the middle button; the right
    // button is the popup menu's. Any other control keeps its presses from the panel below it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    const Panel& panel() const { return context_.panel; }
    PanelInput& input() const { return context_.input; }
    Scheduler& loop() const { return context_.loop; }

  private:
    const Control& control_;
    ViewContext context_;
};

}  // namespace marrekstal
