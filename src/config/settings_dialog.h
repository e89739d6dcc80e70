// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog: the operator's choice of console variant, optional keys, tone system,
// prefix and target key mode, the boxes' interlocks, and the options of the settings file it owns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/console_error.h"
#include "signal/tone_systems.h"

namespace marrekstal {

// A place on the dialog, in pixels of its client area.
struct DialogPlace {
    int left = 0, top = 0, width = 0, height = 0;
};

// A two-state check box. A press on a clear box ticks it; a ticked box is cleared when the
// button comes up; a disabled box ignores the mouse. Its change handler runs after every real
// change of the state, by the user or by the program, before the change that caused it goes on.
class CheckBox {
  public:
    CheckBox(std::string name, std::string caption, DialogPlace place, bool blue_caption = false);
    CheckBox(const CheckBox&) = delete;
    CheckBox& operator=(const CheckBox&) = delete;

    const std::string& name() const { return name_; }
    const std::string& caption() const { return caption_; }
    const DialogPlace& place() const { return place_; }
    bool blueCaption() const { return blue_caption_; }

    bool checked() const { return checked_; }
    // Runs the change handler when the state really changes; setting the same state runs nothing.
    void setChecked(bool checked);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void mousePress();
    void mouseRelease();

    void onChange(std::function<void()> handler) { on_change_ = std::move(handler); }
    // The view's notice: the look changed (state or enabled flag).
    void onLook(std::function<void(const CheckBox&)> notice) { on_look_ = std::move(notice); }

  private:
    std::string name_;
    std::string caption_;
    DialogPlace place_;
    bool blue_caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool clear_at_release_ = false;
    std::function<void()> on_change_;
    std::function<void(const CheckBox&)> on_look_;
};

// The prefix field: a one-line edit. Typing stops at two characters; a longer text from the
// file is shown whole.
struct EditField {
    std::string name;
    DialogPlace place;
    std::string text;
    bool enabled = true;
    int max_typed = 2;  // characters
};

struct DialogLabel {
    std::string name;
    std::string caption;
    DialogPlace place;
};

class SettingsDialogObserver {
  public:
    virtual ~SettingsDialogObserver() = default;
    virtual void boxChanged(const CheckBox& box) = 0;
    virtual void fieldChanged(const EditField& field) = 0;
    // Asked for on every showing, also while shown: the view brings itself to the front.
    virtual void shown() = 0;
    virtual void hidden() = 0;
};

class Teinstellung {
  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 266;
    static constexpr const char* kTitle = "Marrekstal Simulator - Einstellungen";
    static constexpr const char* kPrefixMissing =
        "Keine Vorkennung eingegeben! Die Funktion wurde deaktiviert!";

    struct Ports {
        std::string settings_path;            // kavtal.ini beside the program
        ErrorSink& messages;                  // the dialog's own message boxes (modal, OK)
        std::function<void()> grundstellung;  // the main window's power-on reset
    };

    explicit Teinstellung(Ports ports);

    // Reads the options of the settings file into the boxes, once, when the dialog is created.
    void FormCreate();
    // Saves every box, resets the console and hides the dialog. A refused write stops the save
    // at that key with the dialog still open; the reset is then not called.
    void schliessen_buttonClick();

    void show();
    void hide();
    bool visible() const { return visible_; }

    // Whether an edit of the prefix field may turn its text into `text`: typing stops at two
    // characters, but a longer text read from the file may still be shortened.
    bool fieldAccepts(const std::string& text) const;
    // The text the operator typed into the prefix field.
    void typeInField(const std::string& text);

    void setObserver(SettingsDialogObserver* observer) { observer_ = observer; }

    // Every check box, in the order of the dialog's table.
    const std::vector<CheckBox*>& boxes() const { return boxes_; }
    CheckBox& box(const std::string& name);
    const std::vector<DialogLabel>& labels() const { return labels_; }
    static constexpr DialogPlace kSchliessenPlace{320, 232, 73, 25};
    static constexpr const char* kSchliessenCaption = "&Schließen";

    CheckBox r7400_100_checkbox;
    CheckBox r7400_200_checkbox;
    CheckBox bayern_checkbox;
    CheckBox r7400_300_checkbox;
    CheckBox r7400_400_checkbox;
    CheckBox schluessel_checkbox;
    CheckBox durchsage_checkbox;
    CheckBox probe_checkbox;
    CheckBox entwarnung_checkbox;
    CheckBox abc_checkbox;
    CheckBox warnung_checkbox;
    CheckBox weckruf_checkbox;
    CheckBox pause_checkbox;
    CheckBox update_checkbox;
    CheckBox vorkennung_checkbox;
    CheckBox zielwahl_checkbox;
    CheckBox zvei_checkbox;
    CheckBox ccir_checkbox;
    EditField vorkennung_feld;

    // The box of a tone system; the further systems' boxes stand below the device's two.
    CheckBox& toneBox(const ToneSystem& system);
    // The system ticked, or null when every tone box is clear.
    const ToneSystem* toneSystemTicked() const;

    // The interlocks.
    void r7400_100_checkboxChange();
    void r7400_200_checkboxChange();
    void bayern_checkboxChange();
    void r7400_300_checkboxChange();
    void zvei_checkboxChange();
    void ccir_checkboxChange();
    void further_tone_checkboxChange(CheckBox& box);
    void pause_checkboxChange();
    void weckruf_checkboxChange();
    void vorkennung_checkboxChange();

  private:
    void setFieldEnabled(bool enabled);
    // One tone system at most: a ticked tone box clears every other.
    void clearToneBoxesBut(const CheckBox& ticked);

    struct ToneBox {
        CheckBox* box;
        const ToneSystem* system;
    };
    std::vector<std::unique_ptr<CheckBox>> further_tone_boxes_;
    std::vector<ToneBox> tone_boxes_;  // the device's two, then the further systems in table order

    Ports ports_;
    std::vector<CheckBox*> boxes_;
    std::vector<DialogLabel> labels_;
    SettingsDialogObserver* observer_ = nullptr;
    bool visible_ = false;
};

}  // namespace marrekstal
