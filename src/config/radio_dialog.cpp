// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/radio_dialog.h"

#include <memory>

namespace marrekstal {

// Carries one set of radio settings between the settings file, the editable fields and a test of
// the radio. show() fills the fields from the file; testClick() and schliessenClick() put them
// through the same radioSettingsProblem before keying or saving. The view's observers run after
// the state they report has been set.
RadioDialog::RadioDialog(Ports ports) : ports_(std::move(ports)) {}

RadioDialog::~RadioDialog() = default;

void RadioDialog::show() {
    // A repeated show() while the dialog is visible keeps edits not yet saved, as the file is read
    // only on the way from hidden to shown.
    if (!visible_) {
        std::string problem;
        fields = readRadioSettings(IniFile(ports_.settings_path), problem);
        // What the file holds is shown as it is, a bad value included, so that it can be
        // mended; the result line says what is wrong with it.
        test_result_.clear();
        if (!problem.empty()) {
            fields.ptt = false;
            test_result_ = problem;
        }
        changed();
    }
    visible_ = true;
    if (visible_changed_) {
        visible_changed_(true);
    }
}

void RadioDialog::testClick() {
    if (testing_) {
        return;
    }
    if (const std::string problem = radioSettingsProblem(fields); !problem.empty()) {
        test_result_ = problem;
        changed();
        return;
    }
    if (!ports_.tester) {
        test_result_ = std::string(kNotKeyed) + "keine Funkgerätesteuerung vorhanden";
        changed();
        return;
    }
    testing_ = true;
    test_result_ = kTesting;
    changed();
    // The answer may come after the dialog is gone, so the callback asks alive before it touches a
    // member.
    ports_.tester(fields, kTestMs, [this, alive = alive_.watch()](const std::string& error) {
        if (alive.ended()) {
            return;
        }
        testing_ = false;
        test_result_ = error.empty() ? kTestPassed : kNotKeyed + error;
        changed();
    });
}

void RadioDialog::schliessenClick() {
    if (fields.ptt) {
        if (const std::string problem = radioSettingsProblem(fields); !problem.empty()) {
            ports_.messages.report(problem + "\rDas Funkgerät wurde ausgeschaltet.");
            fields.ptt = false;
            changed();
        }
    }
    IniFile file(ports_.settings_path);
    writeRadioSettings(file, fields);
    if (ports_.grundstellung) {
        ports_.grundstellung();
    }
    visible_ = false;
    if (visible_changed_) {
        visible_changed_(false);
    }
}

}  // namespace marrekstal
