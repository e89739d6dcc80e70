// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_dialog.h"

#include "config/settings_schema.h"
#include "config/windows1252.h"
#include "runtime/utf8.h"

namespace marrekstal {

// Keeps the state and rules of the settings dialog apart from its drawing: a view passes in mouse
// events and typed text and hears of each change through the observer. FormCreate loads the
// settings file into the boxes and the prefix field, and schliessen_buttonClick writes them back,
// calls the console's reset and hides the dialog. In between, a box that really changes calls its
// handler, which may set other boxes and so run their handlers, nested, before the first call
// returns. These chains end because setting a box to the state it already has does nothing.
CheckBox::CheckBox(std::string name, std::string caption, DialogPlace place, bool blue_caption)
    : name_(std::move(name)),
      caption_(std::move(caption)),
      place_(place),
      blue_caption_(blue_caption) {}

// The new state is stored before either callback runs, so a handler that comes back to this box
// finds it settled and stops. The view is told first and the interlocks follow, so it hears of
// this box before those the handler changes. Ticking /200 while /100 is on thus reports /200, then
// /100.
void CheckBox::setChecked(bool checked) {
    if (checked_ == checked) {
        return;
    }
    checked_ = checked;
    if (on_look_) {
        on_look_(*this);
    }
    if (on_change_) {
        on_change_();
    }
}

void CheckBox::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Disabling a box between press and release drops the clearing still to come. Without this, a
    // box disabled and enabled again while the button is down would lose its tick at the release.
    if (!enabled) {
        clear_at_release_ = false;
    }
    if (on_look_) {
        on_look_(*this);
    }
}

void CheckBox::mousePress() {
    if (!enabled_) {
        return;
    }
    // A ticked box only remembers the press. A clear box is ticked at once with the flag down, so
    // the release of that same click does not clear it again.
    if (checked_) {
        clear_at_release_ = true;
        return;
    }
    clear_at_release_ = false;
    setChecked(true);
}

// The flag is taken down before setChecked runs, so the handlers meet a box with no press pending.
// A release without a press on a ticked box changes nothing.
void CheckBox::mouseRelease() {
    const bool clear = clear_at_release_;
    clear_at_release_ = false;
    if (clear && enabled_) {
        setChecked(false);
    }
}

// The handlers set here capture this, and boxes_ and tone_boxes_ point at members, so the dialog
// must stay at its address. CheckBox forbids copying, which keeps the dialog from being copied or
// moved too.
Teinstellung::Teinstellung(Ports ports)
    : r7400_100_checkbox("r7400_100_checkbox", "R7400/100", {16, 30, 81, 14}),
      r7400_200_checkbox("r7400_200_checkbox", "R7400/200", {16, 45, 90, 15}),
      bayern_checkbox("bayern_checkbox", "R7400/200 B4/H (Bayerische Ausführung)",
                      {16, 61, 225, 15}),
      r7400_300_checkbox("r7400_300_checkbox", "R7400/300", {16, 77, 90, 15}),
      r7400_400_checkbox("r7400_400_checkbox", "R7400/400 (Zielwahlzusatz)", {16, 93, 153, 14}),
      schluessel_checkbox("schluessel_checkbox", "Schlüsselschalter", {16, 109, 105, 15}),
      durchsage_checkbox("durchsage_checkbox", settingKey(Setting::Durchsage).name,
                         {16, 125, 90, 15}),
      probe_checkbox("probe_checkbox", "Probealarm", {16, 140, 90, 15}, true),
      entwarnung_checkbox("entwarnung_checkbox", settingKey(Setting::Entwarnung).name,
                          {16, 156, 90, 15}, true),
      abc_checkbox("abc_checkbox", "ABC-Alarm", {16, 172, 90, 15}, true),
      warnung_checkbox("warnung_checkbox", "Warnung der Bevölkerung", {16, 188, 153, 15}, true),
      weckruf_checkbox("weckruf_checkbox", settingKey(Setting::Weckruf).name, {16, 204, 65, 15}),
      pause_checkbox("pause_checkbox", "3 Sek. Warteschleife o. Weckruf", {88, 204, 177, 15}),
      update_checkbox("update_checkbox", "Update überprüfen", {16, 220, 113, 15}),
      vorkennung_checkbox("vorkennung_checkbox", "Vorkennung:", {16, 236, 90, 15}),
      zielwahl_checkbox("zielwahl_checkbox", "Zielwahl Editiermodus", {256, 29, 129, 15}),
      zvei_checkbox("zvei_checkbox", std::string(kZvei.caption), {256, 77, 129, 15}),
      ccir_checkbox("ccir_checkbox", std::string(kCcir.caption), {256, 93, 129, 15}),
      vorkennung_feld{"vorkennung_feld", {104, 233, 19, 21}, "", true, 2},
      ports_(std::move(ports)) {
    boxes_ = {&r7400_100_checkbox,  &r7400_200_checkbox,  &bayern_checkbox,     &r7400_300_checkbox,
              &r7400_400_checkbox,  &schluessel_checkbox, &durchsage_checkbox,  &probe_checkbox,
              &entwarnung_checkbox, &abc_checkbox,        &warnung_checkbox,    &weckruf_checkbox,
              &pause_checkbox,      &update_checkbox,     &vorkennung_checkbox, &zielwahl_checkbox,
              &zvei_checkbox,       &ccir_checkbox};
    // The systems are held by address, and toneBox compares addresses, so a system must be passed
    // as the very object listed here, not as a copy.
    tone_boxes_ = {{&zvei_checkbox, &kZvei}, {&ccir_checkbox, &kCcir}};
    int top = 109;  // below the device's two, in the free part of the right column
    for (const ToneSystem& system : kToneSystems) {
        if (system.device) {
            continue;
        }
        std::string name;
        // Lower case is made by hand for A to Z only, whatever the locale; digits stay as they
        // are. ZVEI2 thus gives the component name zvei2_checkbox.
        for (const char c : system.name) {
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        // Each further box is allocated on its own, so it keeps its address when the vector grows.
        // The pointers in tone_boxes_ and boxes_ and the reference in its handler depend on that.
        further_tone_boxes_.push_back(std::make_unique<CheckBox>(
            name + "_checkbox", std::string(system.caption), DialogPlace{256, top, 129, 15}));
        // The same step of 16 pixels as between the device's two boxes at 77 and 93: the further
        // ones stand at 109, 125 and so on.
        top += 16;
        CheckBox& box = *further_tone_boxes_.back();
        tone_boxes_.push_back({&box, &system});
        boxes_.push_back(&box);
        box.onChange([this, &box] { further_tone_checkboxChange(box); });
    }
    labels_ = {{"Label1", "Einstellungen:", {16, 8, 66, 13}},
               {"Label2", "Zielwahltasten:", {256, 8, 71, 13}},
               {"Label3", "Tonsystem:", {256, 56, 54, 13}}};

    r7400_100_checkbox.onChange([this] { r7400_100_checkboxChange(); });
    r7400_200_checkbox.onChange([this] { r7400_200_checkboxChange(); });
    bayern_checkbox.onChange([this] { bayern_checkboxChange(); });
    r7400_300_checkbox.onChange([this] { r7400_300_checkboxChange(); });
    zvei_checkbox.onChange([this] { zvei_checkboxChange(); });
    ccir_checkbox.onChange([this] { ccir_checkboxChange(); });
    pause_checkbox.onChange([this] { pause_checkboxChange(); });
    weckruf_checkbox.onChange([this] { weckruf_checkboxChange(); });
    vorkennung_checkbox.onChange([this] { vorkennung_checkboxChange(); });
    // This has to follow the loop above, or the further tone boxes would change without the view
    // hearing of it. The observer is looked up at each notice, so a view can be set after
    // construction or taken away with null.
    for (CheckBox* b : boxes_) {
        b->onLook([this](const CheckBox& changed) {
            if (observer_ != nullptr) {
                observer_->boxChanged(changed);
            }
        });
    }
}

// Searches the device's boxes and the further tone boxes by exact component name; an unknown name
// throws and never gives a null box.
CheckBox& Teinstellung::box(const std::string& name) {
    for (CheckBox* b : boxes_) {
        if (b->name() == name) {
            return *b;
        }
    }
    throw ConsoleError("Komponente '" + name + "' nicht gefunden");
}

// The interlocks: one model at most, one tone system at most, the hold implies the wake call,
// the Bavarian variant always has its K key, the prefix field only with the prefix box.

void Teinstellung::r7400_100_checkboxChange() {
    // Only a tick acts. The boxes cleared here run their own handlers, which find themselves clear
    // and do nothing. Unticking a model ticks no other, so the operator can leave all four clear.
    if (r7400_100_checkbox.checked()) {
        r7400_200_checkbox.setChecked(false);
        bayern_checkbox.setChecked(false);
        r7400_300_checkbox.setChecked(false);
    }
}

void Teinstellung::r7400_200_checkboxChange() {
    if (r7400_200_checkbox.checked()) {
        bayern_checkbox.setChecked(false);
        r7400_100_checkbox.setChecked(false);
        r7400_300_checkbox.setChecked(false);
    }
}

void Teinstellung::bayern_checkboxChange() {
    if (bayern_checkbox.checked()) {
        r7400_200_checkbox.setChecked(false);
        // The W box is only locked; its tick stays as it was, is saved as such, and counts again
        // once the Bavarian variant is unticked.
        warnung_checkbox.setEnabled(false);
        r7400_100_checkbox.setChecked(false);
        r7400_300_checkbox.setChecked(false);
    } else {
        warnung_checkbox.setEnabled(true);
    }
}

void Teinstellung::r7400_300_checkboxChange() {
    if (r7400_300_checkbox.checked()) {
        r7400_100_checkbox.setChecked(false);
        r7400_200_checkbox.setChecked(false);
        bayern_checkbox.setChecked(false);
    }
}

void Teinstellung::zvei_checkboxChange() {
    if (zvei_checkbox.checked()) {
        clearToneBoxesBut(zvei_checkbox);
    }
}

void Teinstellung::ccir_checkboxChange() {
    if (ccir_checkbox.checked()) {
        clearToneBoxesBut(ccir_checkbox);
    }
}

void Teinstellung::further_tone_checkboxChange(CheckBox& box) {
    if (box.checked()) {
        clearToneBoxesBut(box);
    }
}

// Each box cleared here runs its own handler, which does nothing for a clear box, so the calls do
// not go round in circles. Unticking the last box picks no substitute: all may be clear, and the
// save then writes CCIR as 0 without a Tonsystem key, which reads back as ZVEI.
void Teinstellung::clearToneBoxesBut(const CheckBox& ticked) {
    for (const ToneBox& tone : tone_boxes_) {
        if (tone.box != &ticked) {
            tone.box->setChecked(false);
        }
    }
}

CheckBox& Teinstellung::toneBox(const ToneSystem& system) {
    for (const ToneBox& tone : tone_boxes_) {
        if (tone.system == &system) {
            return *tone.box;
        }
    }
    throw ConsoleError("Tonsystem '" + std::string(system.name) + "' nicht gefunden");
}

const ToneSystem* Teinstellung::toneSystemTicked() const {
    for (const ToneBox& tone : tone_boxes_) {
        if (tone.box->checked()) {
            return tone.system;
        }
    }
    return nullptr;
}

// Runs for both directions. Ticking the hold ticks the wake call and locks its box; unticking the
// hold leaves the wake call ticked and gives the box back to the mouse.
void Teinstellung::pause_checkboxChange() {
    weckruf_checkbox.setChecked(true);
    weckruf_checkbox.setEnabled(!pause_checkbox.checked());
}

void Teinstellung::weckruf_checkboxChange() {
    if (!weckruf_checkbox.checked()) {
        pause_checkbox.setChecked(false);
    }
}

void Teinstellung::vorkennung_checkboxChange() {
    setFieldEnabled(vorkennung_checkbox.checked());
}

void Teinstellung::setFieldEnabled(bool enabled) {
    // The view is told only of a real change, so FormCreate may call this again after the box's
    // handler without a second notice.
    if (vorkennung_feld.enabled != enabled) {
        vorkennung_feld.enabled = enabled;
        if (observer_ != nullptr) {
            observer_->fieldChanged(vorkennung_feld);
        }
    }
}

namespace {

// The characters of the prefix as the settings file will hold them: composed, so that "e" and
// a combining accent count as the one "é" they are stored as.
std::size_t storedLength(const std::string& text) {
    return utf8Length(composedForWindows1252(text));
}

}  // namespace

bool Teinstellung::fieldAccepts(const std::string& text) const {
    // A character the file's code page lacks would be stored as "?", which the console then
    // sends as a tone of its own.
    if (!utf8ToWindows1252(text)) {
        return false;
    }
    const std::size_t length = storedLength(text);
    // A text within the limit passes, and so does one shorter than what stands in the field. With
    // five characters from the file, deleting one is accepted, but overtyping one is refused,
    // since five is not less than five. Once two are left, the normal limit holds.
    return length <= static_cast<std::size_t>(vorkennung_feld.max_typed) ||
           length < storedLength(vorkennung_feld.text);
}

// Takes the text without checking it, so a view asks fieldAccepts first. FormCreate relies on this
// to show a prefix from the file that typing would not allow.
void Teinstellung::typeInField(const std::string& text) {
    if (vorkennung_feld.text != text) {
        vorkennung_feld.text = text;
        if (observer_ != nullptr) {
            observer_->fieldChanged(vorkennung_feld);
        }
    }
}

void Teinstellung::FormCreate() {
    const OptionSettings file = readOptions(IniFile(ports_.settings_path));
    // Only an exact 1 counts as on. Any other text leaves the box clear, and the next save
    // replaces it with 0.
    const auto on = [&file](Setting key) { return file.option(key) == OnOff::On; };

    // The interlocks run during loading as well, so among the models the one set last wins: with
    // Bayern, R7400-200 and R7400-100 all at 1, /200 clears the Bavarian box and /100 then clears
    // /200.
    bayern_checkbox.setChecked(on(Setting::Bayern));
    probe_checkbox.setChecked(on(Setting::Probe));
    warnung_checkbox.setChecked(on(Setting::Warnung));
    abc_checkbox.setChecked(on(Setting::ABC));
    weckruf_checkbox.setChecked(on(Setting::Weckruf));
    const bool hold = on(Setting::Warteschleife);
    // The wake call is read before the hold. With the hold off, this box does not change, its
    // handler does not run, and the wake call stays as the file has it.
    pause_checkbox.setChecked(hold);
    if (hold) {
        weckruf_checkbox.setChecked(true);
    }
    schluessel_checkbox.setChecked(on(Setting::Schluessel));
    durchsage_checkbox.setChecked(on(Setting::Durchsage));
    entwarnung_checkbox.setChecked(on(Setting::Entwarnung));
    r7400_200_checkbox.setChecked(on(Setting::R7400_200));
    update_checkbox.setChecked(on(Setting::Update));
    // The device's rule, unless a further system is named: CCIR ticks its box, anything else
    // (an unknown further name too, which the console sends as ZVEI) the ZVEI box.
    const ToneSystem* tones = file.toneSystem().system;
    if (tones != nullptr && !tones->device) {
        toneBox(*tones).setChecked(true);
    } else {
        const bool ccir = tones == &kCcir;
        // When the CCIR key holds neither 0 nor 1, no system was found and the pointer is null,
        // which compares unequal to CCIR and so ticks ZVEI.
        ccir_checkbox.setChecked(ccir);
        zvei_checkbox.setChecked(!ccir);
    }
    const bool prefix = on(Setting::Vorkennung);
    vorkennung_checkbox.setChecked(prefix);
    // Needed beside the box's handler: the box starts clear and the field starts enabled, so with
    // the prefix off the box does not change, its handler does not run, and the field would stay
    // open for typing.
    setFieldEnabled(prefix);
    r7400_400_checkbox.setChecked(on(Setting::R7400_400));
    r7400_100_checkbox.setChecked(on(Setting::R7400_100));
    zielwahl_checkbox.setChecked(on(Setting::ZielEditor));

    // The /300 has no key in the file; it is what remains when the other three are off. The save
    // likewise writes it only as three zeros, so this must come after all three have been read.
    if (!r7400_100_checkbox.checked() && !r7400_200_checkbox.checked() &&
        !bayern_checkbox.checked()) {
        r7400_300_checkbox.setChecked(true);
    }
    // A missing key gives the schema's 0, a single character. Ticking the prefix box without
    // completing it is therefore refused at the save.
    typeInField(file.text(Setting::Kennung));
}

// Each value goes out under its schema key as the boxes stand now; the interlocks have already
// settled which of them may be on together.
void Teinstellung::schliessen_buttonClick() {
    IniFile ini(ports_.settings_path);
    const auto put = [&ini](Setting key, bool on) { writeOption(ini, key, on); };

    put(Setting::Bayern, bayern_checkbox.checked());
    put(Setting::Probe, probe_checkbox.checked());
    put(Setting::Warnung, warnung_checkbox.checked());
    put(Setting::ABC, abc_checkbox.checked());
    put(Setting::Weckruf, weckruf_checkbox.checked());
    put(Setting::Warteschleife, pause_checkbox.checked());
    if (pause_checkbox.checked()) {
        put(Setting::Weckruf, true);  // the hold stands in for the wake call, so it needs it on
    }
    put(Setting::Schluessel, schluessel_checkbox.checked());
    put(Setting::Durchsage, durchsage_checkbox.checked());
    put(Setting::Entwarnung, entwarnung_checkbox.checked());
    put(Setting::R7400_200, r7400_200_checkbox.checked());
    put(Setting::Update, update_checkbox.checked());
    put(Setting::CCIR, ccir_checkbox.checked());
    // A further system is named beside the device's key; with the device's own, or none, the
    // file holds only what the device's program writes.
    if (const ToneSystem* tones = toneSystemTicked(); tones != nullptr && !tones->device) {
        // The name outranks the CCIR key when the file is read. That key has just been written as
        // 0, because ticking a further system cleared the CCIR box.
        writeText(ini, Setting::Tonsystem, tones->name);
    } else {
        // A leftover name would go on outranking the CCIR key. An unknown name in the file goes as
        // well, since FormCreate ticked ZVEI for it.
        deleteSetting(ini, Setting::Tonsystem);
    }

    if (!vorkennung_checkbox.checked()) {
        put(Setting::Vorkennung, false);
    } else if (storedLength(vorkennung_feld.text) == 2 && utf8ToWindows1252(vorkennung_feld.text)) {
        // Reached only with exactly two characters that the code page can hold. The test is made
        // again here because the field may hold a text that never passed fieldAccepts, such as a
        // five-character prefix from the file.
        put(Setting::Vorkennung, true);
        writeText(ini, Setting::Kennung, vorkennung_feld.text);
    } else {
        // The file keeps its previous prefix; only the switch goes off.
        ports_.messages.report(kPrefixMissing);
        put(Setting::Vorkennung, false);
        // Clearing the box also locks the field through its handler, while the text stays in it
        // for another try.
        vorkennung_checkbox.setChecked(false);
    }

    put(Setting::R7400_400, r7400_400_checkbox.checked());
    put(Setting::R7400_100, r7400_100_checkbox.checked());
    put(Setting::ZielEditor, zielwahl_checkbox.checked());

    // The save is complete. A reset that stops at a bad target entry shows its message, but
    // the dialog still goes: a second "Schließen" would only fail the same way.
    try {
        // Called after the last write, so whatever the reset reads from the file is already the
        // new state.
        if (ports_.grundstellung) {
            ports_.grundstellung();
        }
    } catch (...) {
        // Hides the dialog first and then passes the error on, so the caller still gets to show
        // it.
        hide();
        throw;
    }
    hide();
}

// The flag is set before the notice, so an observer that asks visible() from within it gets the
// new answer.
void Teinstellung::show() {
    visible_ = true;
    if (observer_ != nullptr) {
        observer_->shown();
    }
}

void Teinstellung::hide() {
    // A dialog already hidden sends no notice, so the observer hears hidden() once for each time
    // it was visible.
    if (!visible_) {
        return;
    }
    visible_ = false;
    if (observer_ != nullptr) {
        observer_->hidden();
    }
}

}  // namespace marrekstal
