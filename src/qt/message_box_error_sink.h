// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's message boxes: an error that no operation handles, or an operation's own
// notice, shown modally under the application title, the way the device's platform shows them.
#pragma once

#include <string>

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "runtime/console_error.h"

namespace marrekstal {

// The console's texts break lines with a carriage return (or a line feed followed by one);
// Qt breaks them with a line feed. A NUL byte, which a value from the settings file may hold,
// shows as "\0", so that the label does not end there.
QString messageBoxText(const std::string& text);

class QMessageBoxErrorSink : public ErrorSink {
  public:
    explicit QMessageBoxErrorSink(QMessageBox::Icon icon = QMessageBox::Critical) : icon_(icon) {}
    // The console's window: each box stands over it and belongs to it, and it takes the focus
    // back when a box closes (without it, and without a window manager to hand it back, the
    // right-click menu would not open).
    void setWindow(QWidget* window) { window_ = window; }
    // Blocks in the message box until the operator closes it.
    void report(const std::string& text) override;

  private:
    QMessageBox::Icon icon_;
    QPointer<QWidget> window_;
};

}  // namespace marrekstal
