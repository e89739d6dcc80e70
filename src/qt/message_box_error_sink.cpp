// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/message_box_error_sink.h"

#include <QApplication>

namespace marrekstal {

// Rewrites a console text's line breaks and NUL bytes for Qt, then shows it in a box that holds
// the caller until it is closed.
QString messageBoxText(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A pair in either order is one break, so its second byte is skipped; two carriage returns
        // in a row still give two.
        const bool pair = i + 1 < text.size() && ((c == '\n' && text[i + 1] == '\r') ||
                                                  (c == '\r' && text[i + 1] == '\n'));
        if (pair) {
            lines += '\n';
            ++i;
        } else if (c == '\r') {
            lines += '\n';
        } else if (c == '\0') {
            lines += "\\0";
        } else {
            lines += c;
        }
    }
    return QString::fromStdString(lines);
}

void QMessageBoxErrorSink::report(const std::string& text) {
    // Over the console's window and belonging to it, like its dialogs.
    QMessageBox box(icon_, QApplication::applicationName(), messageBoxText(text), QMessageBox::Ok,
                    window_.data());
    // Without this Qt may take a text with angle brackets for markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The window may have been destroyed while the box ran its own event loop; the QPointer is
    // then null.
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
    }
}

}  // namespace marrekstal
