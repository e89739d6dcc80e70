// SPDX-License-Identifier: GPL-3.0-or-later
// The radio dialog: whether and how the console keys a radio, its lead, tail and time limit,
// the rig models of the radio library to choose from, a test that keys it for one second, and
// the radio's section of the settings file, which it alone writes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/radio_settings.h"
#include "runtime/console_error.h"
#include "runtime/lifetime_token.h"

namespace marrekstal {

// One rig model of the radio library's list.
struct RigChoice {
    int number;
    std::string name;
};

class RadioDialog {
  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 448;
    static constexpr const char* kTitle = "Marrekstal Simulator - Funkgerät";
    static constexpr int kTestMs = 1000;
    static constexpr const char* kTesting = "Das Funkgerät wird getastet …";
    static constexpr const char* kTestPassed = "Das Funkgerät wurde eine Sekunde getastet.";
    static constexpr const char* kNotKeyed = "Das Funkgerät kann nicht getastet werden: ";

    // Keys the radio of `settings` for `ms`, then calls `done` with the empty text, or the
    // radio's own when it could not (on the console thread, later).
    using Tester = std::function<void(const RadioSettings& settings, int ms,
                                      std::function<void(const std::string& error)> done)>;

    struct Ports {
        std::string settings_path;            // kavtal.ini
        ErrorSink& messages;                  // the dialog's own message boxes
        std::function<void()> grundstellung;  // the main window's power-on reset
        std::vector<RigChoice> models;        // the rig models to choose from
        Tester tester;                        // null: no radio library, the test says so
    };

    explicit RadioDialog(Ports ports);
    ~RadioDialog();

    // Reads the section each time the dialog becomes visible, and shows it; a bad value is
    // shown as the file holds it, and the test's result line says what is wrong.
    void show();
    // "Test": keys the radio as the dialog now shows it, for one second.
    void testClick();
    // "Schließen": writes the section, resets the console and hides. A bad value is told, the
    // radio is switched off in the file and in the dialog, and the save goes on. A refused write
    // throws and leaves the dialog open.
    void schliessenClick();

    RadioSettings fields;
    const std::vector<RigChoice>& models() const { return ports_.models; }
    const std::string& testResult() const { return test_result_; }
    bool testing() const { return testing_; }
    bool visible() const { return visible_; }

    // The view's notices: the fields or the test's result changed, shown, hidden.
    void onChanged(std::function<void()> observer) { changed_ = std::move(observer); }
    void onVisible(std::function<void(bool)> observer) { visible_changed_ = std::move(observer); }

  private:
    void changed() {
        if (changed_) {
            changed_();
        }
    }

    Ports ports_;
    std::string test_result_;
    bool testing_ = false;
    bool visible_ = false;
    std::function<void()> changed_;
    std::function<void(bool)> visible_changed_;
    LifetimeToken alive_;
};

}  // namespace marrekstal
