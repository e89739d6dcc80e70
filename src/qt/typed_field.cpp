// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/typed_field.h"

#include <QLineEdit>

#include "runtime/utf8.h"

namespace marrekstal {

// Carries text and cursor between a line edit, which counts UTF-16 units, and the typing limit,
// which counts UTF-8 characters.
TypedText keptTyping(const QLineEdit& edit, const std::string& before, const QString& typed,
                     std::size_t limit) {
    const std::size_t cursor = utf8Length(typed.left(edit.cursorPosition()).toStdString());
    return limitTyping(before, typed.toStdString(), cursor, limit);
}

void showKept(QLineEdit& edit, const TypedText& kept) {
    const QString text = QString::fromStdString(kept.text);
    if (edit.text() == text) {
        return;
    }
    edit.setText(text);
    // Turns the character count back into UTF-16 units: after one emoji and an "a", cursor 2
    // becomes position 3.
    const auto chars = utf8Characters(kept.text);
    std::string before;
    for (std::size_t i = 0; i < kept.cursor && i < chars.size(); ++i) {
        before += chars[i];
    }
    edit.setCursorPosition(static_cast<int>(QString::fromStdString(before).size()));
}

}  // namespace marrekstal
