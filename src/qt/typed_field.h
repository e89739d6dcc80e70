// SPDX-License-Identifier: GPL-3.0-or-later
// A text field whose content goes into the settings file: what the operator types, pastes or
// drops is kept as the file can hold it (typed_text.h), and the field shows what was kept.
#pragma once

#include <cstddef>
#include <string>

#include <QString>

#include "config/typed_text.h"

class QLineEdit;

namespace marrekstal {

// What an edit of `edit`, which held `before` and now holds `typed`, leaves when the field
// takes at most `limit` characters, read off where the cursor stands after the edit.
TypedText keptTyping(const QLineEdit& edit, const std::string& before, const QString& typed,
                     std::size_t limit);

// Shows the kept text with the cursor after the kept insertion, where it differs from what the
// field holds.
void showKept(QLineEdit& edit, const TypedText& kept);

}  // namespace marrekstal
