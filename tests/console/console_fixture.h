// SPDX-License-Identifier: GPL-3.0-or-later
// A console in virtual time with its settings file in a temporary folder: the fixture the
// console tests share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/tmain.h"
#include "render/headless_console.h"
#include "runtime/virtual_scheduler.h"
#include "script/key_script.h"
#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"
#include "support/temp_folder.h"

namespace marrekstal {

// The one way a test sets what no operation and no kavtal.ini reaches (yet): each setter says
// which state it stands in for.
struct TmainTestSeam {
    // What no settings file can give: an entry length of 0.
    static void setEntry(Tmain& m, int eingabe_laenge, const std::string& kennung) {
        m.settings_.eingabe_laenge = eingabe_laenge;
        m.settings_.kennung = kennung;
    }
    // What only a lock, a call under way or the program itself leaves on the panel (a display
    // the keypad could not fill, keys out of step with the code), and a second listener to it.
    static Panel& panel(Tmain& m) { return m.panel_; }
    // The console's own operations, run alone from a state the keys cannot give, to see what
    // each of them does by itself.
    static void ruhezustand(Tmain& m) { m.ruhezustand(); }
    static void fuenfton_senden(Tmain& m) { m.fuenfton_senden(); }
    static void einstellungen_laden(Tmain& m) { m.einstellungen_laden(); }
    static void freigabe_pruefen(Tmain& m, const std::string& quelle) {
        m.freigabe_pruefen(quelle);
    }
    static void eGoClick(Tmain& m) { m.eGoClick(); }
    static void eGo2Click(Tmain& m) { m.eGo2Click(); }
    static void zieltaste(Tmain& m, int n) { m.zieltaste(n); }
};

}  // namespace marrekstal

namespace marrekstal::testing {

// The window around the console, recording what the console asked of it.
class RecordingConsoleObserver : public ConsoleObserver {
  public:
    void controlChanged(const Control& control) override { changed.push_back(control.name); }
    void showSettingsDialog() override { asked.push_back("einstellung"); }
    void showRadioDialog() override { asked.push_back("funkgeraet"); }
    void showInfoDialog() override { asked.push_back("info"); }
    void showTargetEditor(int n) override { asked.push_back("zielwahl " + std::to_string(n)); }
    void closeWindow() override { asked.push_back("schliessen"); }
    std::vector<std::string> asked;
    std::vector<std::string> changed;  // the controls, in the order the console changed them
};

class ConsoleTest : public ::testing::Test {
  protected:
    // Writes kavtal.ini (LF line ends; the text is taken as bytes).
    void settingsFile(const std::string& text) {
        std::ofstream(directory / "kavtal.ini", std::ios::binary) << text;
    }

    // Makes the console and runs its creation handler, as the program's main block does.
    Tmain& start() {
        return headless.start((directory / "kavtal.ini").string(),
                              {&keyboard, http, radio, console_observer});
    }

    // Runs a handler as the window's dispatch point would.
    void operate(const std::function<void()>& handler) { loop.dispatch(handler); }

    // Clicks the operator's keys, written as the render tool takes them ("12345 F alarm").
    void keys(const std::string& text) {
        std::string reason;
        const auto parsed = parseKeyScript(text, reason);
        ASSERT_TRUE(parsed) << reason;
        headless.play(*parsed);
    }

    VirtualSoundDevice& device(const char* stream) { return *sound.device(stream); }
    const Control& control(const std::string& name) const { return console->panel().at(name); }
    bool shown(const std::string& name) const { return control(name).visible; }
    bool windowEnabled() const { return control("main").enabled; }

    TempFolder folder{"console"};
    const std::filesystem::path directory = folder.path();
    KeyState keyboard;             // the keys the window system reports down
    HttpClient* http = nullptr;    // the version check's web client, when a test gives one
    Transmitter* radio = nullptr;  // the radio the console may key, when a test gives one
    // The window around the console, when a test needs one.
    ConsoleObserver* console_observer = nullptr;
    HeadlessConsole headless;
    VirtualScheduler& loop = headless.loop;
    RecordingErrorSink& errors = headless.errors;      // unhandled errors (the top-level handler)
    RecordingErrorSink& messages = headless.messages;  // the operations' own message boxes
    std::unique_ptr<VirtualClipPlayer>& clips = headless.clips;  // the clips each console started
    VirtualSoundDeviceFactory& sound = headless.sound;
    std::unique_ptr<Tmain>& console = headless.console;
};

}  // namespace marrekstal::testing
