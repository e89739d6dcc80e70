// SPDX-License-Identifier: GPL-3.0-or-later
// The key switch: the lock of the panel's keys, and what opening gives back.
#include "console/console_fixture.h"
#include "panel/control_names.h"

namespace marrekstal::testing {
namespace {

// The panel with the key switch fitted (the key's name holds the code page's byte for "ü").
const std::string kWithKeySwitch = "[Einstellung]\nSchl\xFCssel=1\n";

// Sorts the panel's keys into groups so that a test can lock, open and check a whole group at a
// time. keys() clicks as the operator would, while main.click() presses one key alone. The tests
// then compare the flag schluessel_gesperrt, the switch's picture (sch1 locked, sch2 open) and the
// enabled state of the keys, which stop agreeing after a reset under the lock.
class KeySwitchTest : public ConsoleTest {
  protected:
    std::vector<std::string> targets() const {
        std::vector<std::string> names;
        for (int n = 1; n <= 50; ++n) names.push_back("zielbutton_" + std::to_string(n));
        return names;
    }
    std::vector<std::string> keypad() const {
        std::vector<std::string> names;
        for (int k = 1; k <= 11; ++k) names.push_back("Button" + std::to_string(k));
        return names;
    }
    // Names 69 keys: 50 targets, 11 keypad keys and 8 others. The key switch is left out because
    // it has to stay usable to open the lock again.
    std::vector<std::string> locked() const {
        std::vector<std::string> names = targets();
        for (const auto& k : keypad()) names.push_back(k);
        for (const char* k : {"button_f", "button_p", "button_w", "button_a", "button_e", "eGo",
                              "eGo2", "sprechtaste_button"}) {
            names.emplace_back(k);
        }
        return names;
    }
    // The readiness lamp is a pair of controls, so both are asked: one has to be shown and the
    // other hidden.
    bool ready() const { return shown("alarmfreigabean") && !shown("alarmfreigabeaus"); }
};

TEST_F(KeySwitchTest, LockDisablesTheTableOfKeysAndOpeningEnablesThem) {
    settingsFile(kWithKeySwitch);
    Tmain& main = start();
    ASSERT_TRUE(shown("schluessel_button"));
    keys("123");
    // Three digits are no complete code, so F is still disabled and the test seam has to enable
    // and press it. Without this the check that a chosen program outlasts the lock would have
    // nothing to look at.
    TmainTestSeam::panel(main).setEnabled("button_f", true);
    TmainTestSeam::panel(main).setDown("button_f", true);
    TmainTestSeam::panel(main).setLamp(lamps::senden, true);

    keys("schluessel");
    EXPECT_EQ(main.state().schluessel_gesperrt, 1);
    EXPECT_EQ(control("schluessel_button").picture, "sch1");
    for (const std::string& name : locked()) {
        EXPECT_FALSE(control(name).enabled) << name;
    }
    EXPECT_TRUE(control("button_f").down) << "the chosen program stays chosen";
    // Nothing else changes: lamps, display, the key switch itself, the window.
    EXPECT_TRUE(shown("sendenan"));
    EXPECT_EQ(control("alarmnummer").caption, "123");
    EXPECT_TRUE(control("schluessel_button").enabled);
    EXPECT_TRUE(windowEnabled());
    // The locked keypad refuses clicks.
    keys("4 5");
    EXPECT_EQ(control("alarmnummer").caption, "123");

    keys("schluessel");
    EXPECT_EQ(main.state().schluessel_gesperrt, 0);
    EXPECT_EQ(control("schluessel_button").picture, "sch2");
    for (const std::string& name : targets()) EXPECT_TRUE(control(name).enabled) << name;
    for (const std::string& name : keypad()) EXPECT_TRUE(control(name).enabled) << name;
    EXPECT_TRUE(control("sprechtaste_button").enabled);
    // No complete code: the readiness lamp stays off, yet both Alarm keys take a press.
    EXPECT_FALSE(ready());
    EXPECT_TRUE(control("eGo").enabled);
    EXPECT_TRUE(control("eGo2").enabled);
    EXPECT_FALSE(control("button_p").enabled) << "function keys left to the readiness check";
    // The lock and the opening both kept 123, so two more digits make the complete code 12345. Had
    // either cleared the display, it would end at 45 and the console would not be ready.
    keys("45");
    EXPECT_EQ(control("alarmnummer").caption, "12345");
    EXPECT_TRUE(ready());
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(KeySwitchTest, LockingAReadyConsoleKeepsItsCodeAndOpeningMakesItReadyAgain) {
    settingsFile(kWithKeySwitch);
    Tmain& main = start();
    keys("12345");
    operate([&] { main.click("eGo"); });  // one half of the release latched
    ASSERT_TRUE(control("eGo").down);

    keys("schluessel");
    EXPECT_TRUE(ready()) << "the lock changes no lamp";
    EXPECT_EQ(control("alarmnummer").caption, "12345");
    EXPECT_FALSE(control("eGo").enabled);
    EXPECT_FALSE(control("eGo").down) << "disabling released the latched Alarm key";
    // This script clicks both Alarm keys, a full release on a ready console. Counting the openings
    // of the sound output shows that no call was even begun.
    keys("alarm");
    EXPECT_EQ(device("AudioOut1").opens(), 0) << "a locked panel sends nothing";

    keys("schluessel");
    EXPECT_TRUE(ready());
    EXPECT_TRUE(control("eGo").enabled);
    EXPECT_FALSE(control("eGo").down);
    EXPECT_FALSE(control("eGo2").down);
    EXPECT_TRUE(control("button_f").enabled);
    // The latch from before the lock is gone, so the release needs both halves again, and this
    // script gives both. The call starts within the clicks, so no time has to run before the
    // check.
    keys("alarm");
    EXPECT_TRUE(main.audioOut1()->Running()) << "ready as before";
}

TEST_F(KeySwitchTest, OpeningWithoutACodeLetsBothAlarmKeysLatchAndSendNothing) {
    settingsFile(kWithKeySwitch);
    Tmain& main = start();
    keys("schluessel schluessel");
    keys("alarm");
    EXPECT_TRUE(control("eGo").down);
    EXPECT_TRUE(control("eGo2").down);
    // Gives a delayed start the time to show itself, since a serial alarm begins with a timer tick
    // and not in the click.
    loop.runFor(2000);
    EXPECT_EQ(device("AudioOut1").opens(), 0);
    EXPECT_FALSE(main.audioOut1()->Running());
    keys("1");  // an incomplete code: the readiness check disables and releases them again
    EXPECT_FALSE(control("eGo").enabled);
    EXPECT_FALSE(control("eGo").down);
    EXPECT_FALSE(control("eGo2").down);
}

TEST_F(KeySwitchTest, OpeningWithASelectedTargetLeavesTheFunctionKeysDisabled) {
    // The constant ends inside [Einstellung], so Probe=1 joins that section and has to stand
    // before [KavTal]. The two targets have different codes, so the display tells which one is
    // selected.
    settingsFile(kWithKeySwitch + "Probe=1\n[KavTal]\nZiel7=54321\nZiel8=12345\n");
    Tmain& main = start();
    operate([&] { main.click("zielbutton_7"); });
    ASSERT_EQ(main.state().ziele_gewaehlt, 1);
    keys("schluessel");
    operate([&] { main.click("zielbutton_8"); });
    EXPECT_EQ(main.state().ziele_gewaehlt, 1) << "a locked target key refuses clicks";
    EXPECT_TRUE(control("zielbutton_7").text == colours::red) << "the lock keeps the selection";

    keys("schluessel");
    EXPECT_TRUE(ready());
    EXPECT_EQ(control("alarmnummer").caption, "54321");
    EXPECT_TRUE(control("eGo").enabled);
    for (const char* key : {"button_f", "button_p", "button_w", "button_a", "button_e"}) {
        EXPECT_FALSE(control(key).enabled) << key;
    }
    keys("alarm");
    // A selected target is sent with a timer tick after the release, so time has to run before the
    // output is opened.
    loop.runFor(2000);
    EXPECT_GT(device("AudioOut1").opens(), 0) << "the selected target is sent";
}

TEST_F(KeySwitchTest, ResetWhileLockedClearsTheFlagButLeavesTheKeysLocked) {
    settingsFile(kWithKeySwitch);
    Tmain& main = start();
    keys("schluessel");
    // The reset puts the flag back to 0 but leaves the picture and the disabled keys as they were.
    // The next click goes by the flag: 0 becomes 1, which locks a panel whose keys are locked
    // already. The click after that takes it from 1 to 0 and enables them.
    operate([&] { main.grundstellung(); });
    EXPECT_EQ(main.state().schluessel_gesperrt, 0);
    EXPECT_EQ(control("schluessel_button").picture, "sch1");
    EXPECT_FALSE(control("Button1").enabled);
    EXPECT_FALSE(control("zielbutton_7").enabled);
    EXPECT_FALSE(control("sprechtaste_button").enabled);

    keys("schluessel");  // locks again
    EXPECT_EQ(main.state().schluessel_gesperrt, 1);
    EXPECT_EQ(control("schluessel_button").picture, "sch1");
    EXPECT_FALSE(control("Button1").enabled);
    keys("schluessel");  // and the next click opens
    EXPECT_EQ(main.state().schluessel_gesperrt, 0);
    EXPECT_TRUE(control("Button1").enabled);
    EXPECT_TRUE(control("sprechtaste_button").enabled);

    // A save that hides the key switch while locked leaves the keys locked until a restart.
    keys("schluessel");
    settingsFile("[Einstellung]\nSchl\xFCssel=0\n");
    // The reset also reads the settings file again, which is how the rewritten value hides the
    // switch without a new start.
    operate([&] { main.grundstellung(); });
    EXPECT_FALSE(shown("schluessel_button"));
    // The click on the hidden switch does not open the lock, so the 1 after it is refused. The
    // display was empty before, so an accepted digit would show.
    keys("schluessel 1");
    EXPECT_FALSE(control("Button1").enabled);
    EXPECT_EQ(control("alarmnummer").caption, "");
}

}  // namespace
}  // namespace marrekstal::testing
