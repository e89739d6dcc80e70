// The operator's message boxes: an error that no operation handles, or an operation's own
// notice, shown modally under the application title, the way the device's platform shows them.
#pragma once

#include <string>

#include <QMessageBox>
#include <QString>

#include "runtime/console_error.h"

namespace marrekstal {

// The console's texts break lines with a carriage return (or a line feed followed by one);
// Qt breaks them with a line feed.
QString message_box_text(const std::string& text);

class QMessageBoxErrorSink : public ErrorSink {
  public:
    explicit QMessageBoxErrorSink(QMessageBox::Icon icon = QMessageBox::Critical) : icon_(icon) {}
    // Blocks in the message box until the operator closes it.
    void report(const std::string& text) override;

  private:
    QMessageBox::Icon icon_;
};

}  // namespace marrekstal
