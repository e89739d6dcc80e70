#include "config/target_key_editor.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "config/ini_file.h"
#include "config/integer_value.h"
#include "runtime/utf8.h"

namespace marrekstal {

namespace {

std::string join(const std::vector<std::string_view>& chars, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += chars[i];
    }
    return text;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string limit_typing(std::string_view before, std::string_view after, std::size_t limit,
                         std::size_t& cursor) {
    const std::vector<std::string_view> old_chars = utf8_characters(before);
    const std::vector<std::string_view> new_chars = utf8_characters(after);
    // The edit replaced old_chars[prefix, old_end) with new_chars[prefix, new_end).
    std::size_t prefix = 0;
    while (prefix < old_chars.size() && prefix < new_chars.size() &&
           old_chars[prefix] == new_chars[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < old_chars.size() - prefix && suffix < new_chars.size() - prefix &&
           old_chars[old_chars.size() - 1 - suffix] == new_chars[new_chars.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t removed = old_chars.size() - prefix - suffix;
    const std::size_t inserted = new_chars.size() - prefix - suffix;
    const std::size_t kept = old_chars.size() - removed;
    const std::size_t room = kept < limit ? limit - kept : 0;
    if (inserted <= room) {
        cursor = prefix + inserted;
        return std::string(after);
    }
    cursor = prefix + room;
    return join(old_chars, 0, prefix) + join(new_chars, prefix, prefix + room) +
           join(old_chars, old_chars.size() - suffix, old_chars.size());
}

Tzielwahl_edit_form::Tzielwahl_edit_form(std::string settings_path,
                                         std::function<void()> grundstellung)
    : settings_path_(std::move(settings_path)), grundstellung_(std::move(grundstellung)) {}

int Tzielwahl_edit_form::entryIndex(std::string_view text) {
    for (std::size_t k = 0; k < kEntries.size(); ++k) {
        const std::string_view entry = kEntries[k];
        if (entry.size() == text.size() &&
            std::equal(entry.begin(), entry.end(), text.begin(),
                       [](char a, char b) { return ascii_lower(a) == ascii_lower(b); })) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void Tzielwahl_edit_form::showFor(int n) {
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
    const IniFile ini(settings_path_);
    const std::string n = std::to_string(ziel_nummer);
    ton1 = ini.ReadString("KavTal", "Ziel" + n, "0");
    text1 = ini.ReadString("KavTal", "Klartext" + n, "0");
    try {
        const std::int32_t k = to_integer(ini.ReadString("KavTal", "Doppel" + n, "0"));
        if (k >= 0 && k < static_cast<std::int32_t>(kEntries.size())) {
            combo_text = kEntries[k];
        }
    } catch (...) {
        changed();
        throw;
    }
    changed();
}

void Tzielwahl_edit_form::Button1Click() {
    IniFile ini(settings_path_);
    const std::string n = std::to_string(ziel_nummer);
    ini.WriteString("KavTal", "Ziel" + n, ton1);
    ini.WriteString("KavTal", "Klartext" + n, text1);
    const int k = entryIndex(combo_text);
    if (k >= 0) {
        ini.WriteString("KavTal", "Doppel" + n, std::to_string(k));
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
