// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/target_key_editor.h"

#include <algorithm>
#include <exception>

#include "config/settings_schema.h"
#include "runtime/console_error.h"

namespace marrekstal {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

Tzielwahl_edit_form::Tzielwahl_edit_form(std::string settings_path,
                                         std::function<void()> grundstellung)
    : settings_path_(std::move(settings_path)), grundstellung_(std::move(grundstellung)) {}

int Tzielwahl_edit_form::entryIndex(std::string_view text) {
    for (std::size_t k = 0; k < kEntries.size(); ++k) {
        const std::string_view entry = kEntries[k];
        // The sizes are compared first, since std::equal reads as many characters of the text as
        // the entry has.
        if (entry.size() == text.size() &&
            std::equal(entry.begin(), entry.end(), text.begin(),
                       [](char a, char b) { return asciiLower(a) == asciiLower(b); })) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void Tzielwahl_edit_form::showFor(int n) {
    // Must be taken before ziel_nummer is overwritten. A second click on the key already open
    // reloads nothing, which keeps unsaved edits.
    const bool other_key = n != ziel_nummer;
    ziel_nummer = n;
    if (!visible_) {
        visible_ = true;
        changed();
        FormShow();
    } else if (other_key) {
        FormShow();
    }
}

void Tzielwahl_edit_form::FormShow() {
    const TargetSettings target =
        readTarget(IniFile(settings_path_), ziel_nummer, TargetReader::Editor);
    ton1 = target.code;
    text1 = target.caption;
    // The address and caption have already been replaced, so the view is told before the throw.
    if (!target.kind_error.empty()) {
        changed();
        throw ConsoleError(target.kind_error);
    }
    if (target.kind >= 0 && target.kind < static_cast<std::int32_t>(kEntries.size())) {
        combo_text = kEntries[static_cast<std::size_t>(target.kind)];
    }
    changed();
}

void Tzielwahl_edit_form::Button1Click() {
    IniFile ini(settings_path_);
    writeTarget(ini, TargetField::Ziel, ziel_nummer, ton1);
    writeTarget(ini, TargetField::Klartext, ziel_nummer, text1);
    const int k = entryIndex(combo_text);
    // The prompt is no entry and gives -1, which leaves the stored kind alone.
    if (k >= 0) {
        writeTarget(ini, TargetField::Doppel, ziel_nummer, std::to_string(k));
    }
    // The file is written: a reset that stops at a bad entry elsewhere in it still closes the
    // editor, and its message follows.
    std::exception_ptr reset_error;
    if (grundstellung_) {
        try {
            grundstellung_();
        } catch (...) {
            reset_error = std::current_exception();
        }
    }
    visible_ = false;
    changed();
    if (reset_error) {
        std::rethrow_exception(reset_error);
    }
}

}  // namespace marrekstal
