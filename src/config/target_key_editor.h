// SPDX-License-Identifier: GPL-3.0-or-later
// The target key editor: programs one target key's five-tone address, caption and kind in the
// settings file, then resets the console so the panel shows the new programming at once.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "config/settings_schema.h"

namespace marrekstal {

class Tzielwahl_edit_form {
  public:
    // The kinds in the list, in the order of the numbers stored as Doppel<n>.
    static constexpr const std::array<const char*, 7>& kEntries = kTargetKindNames;
    static constexpr const char* kPrompt = "Bitte wählen:";
    // The address and the caption take at most five typed characters each.
    static constexpr std::size_t kTypedLimit = 5;

    // `grundstellung` is the main window's power-on reset, called after a save.
    Tzielwahl_edit_form(std::string settings_path, std::function<void()> grundstellung);

    // The console's part of a click on a target key in editing mode: the editor opens for key
    // n. It loads when it becomes visible, and again when another key is clicked while it is
    // open, so a save never lands under a key the operator did not see.
    void showFor(int n);
    // Loads the fields from the settings file. A bad stored kind throws after the address and
    // the caption are filled; the list text then stays as it was.
    void FormShow();
    // "&Schließen": writes Ziel<n>, Klartext<n> and, when the list text is an entry, Doppel<n>,
    // then resets the console and hides. A refused write throws and leaves the editor open.
    void Button1Click();

    int ziel_nummer = 0;
    // The controls' contents, which the view shows and edits.
    std::string ton1;
    std::string text1;
    std::string combo_text = kPrompt;
    bool visible() const { return visible_; }

    // Told after every change the editor makes itself, synchronously.
    void onChanged(std::function<void()> observer) { changed_ = std::move(observer); }

    // The position of the entry equal to `text` without regard to letter case, or -1.
    static int entryIndex(std::string_view text);

  private:
    void changed() {
        if (changed_) {
            changed_();
        }
    }

    std::string settings_path_;
    std::function<void()> grundstellung_;
    std::function<void()> changed_;
    bool visible_ = false;
};

}  // namespace marrekstal
