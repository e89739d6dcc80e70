// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_fixture.h"

namespace marrekstal::testing {
namespace {

// Drives the console through its keys and checks when a typed number, a function key or a selected
// target makes it ready to send. Each test starts a console, after writing any settings it needs,
// then types or clicks and reads the result from captions, enabled flags and the console's state.
// Readiness is read from two lamps that have to be lit together.
class CodeEntryTest : public ConsoleTest {
  protected:
    void type(const std::string& digits) { keys(digits); }
    void press(const std::string& key) {
        operate([&] { console->click(key); });
    }
    // Both lamps must show, so a false result can also mean that just one of them is lit.
    bool ready() const { return shown("alarmfreigabean") && shown("alarmfreigabean_400"); }
    // Every function key fitted, as with Probe, Warnung, ABC and Entwarnung on.
    // Every function key fitted; `more` adds lines to the settings.
    Tmain& startWithAllKeys(const std::string& more = "") {
        settingsFile("[Einstellung]\nProbe=1\nWarnung=1\nABC=1\nEntwarnung=1\n" + more);
        Tmain& main = start();
        // These checks are EXPECT because a fatal ASSERT returns without a value, which a function
        // returning a reference does not allow.
        for (const char* key : {"button_f", "button_p", "button_w", "button_a", "button_e"}) {
            EXPECT_TRUE(control(key).visible) << key;
        }
        return main;
    }
};

TEST_F(CodeEntryTest, FifthDigitMakesTheConsoleReadyAndASixthIsDropped) {
    start();
    type("1234");
    EXPECT_FALSE(ready());
    EXPECT_FALSE(control("eGo").enabled);
    // Two digits in one go: the 5 completes 12345 and makes the console ready, the 6 finds the
    // number full and is dropped.
    type("56");
    EXPECT_EQ(control("alarmnummer").caption, "12345");
    EXPECT_TRUE(ready());
    for (const char* key : {"eGo", "eGo2", "button_f", "button_e"}) {
        EXPECT_TRUE(control(key).enabled) << key;
    }
    press("Button11");
    EXPECT_EQ(control("alarmnummer").caption, "");
    EXPECT_FALSE(ready());
    EXPECT_FALSE(control("eGo").enabled);
}

TEST_F(CodeEntryTest, PrefixModeAndEntryLengthZero) {
    struct Case {
        int eingabe_laenge;
        const char* kennung;
        const char* typed;
        const char* shown;
        bool ready;
    };
    // With the prefix 12, three typed digits make five in all, so the console is ready and the 6
    // is dropped. With a prefix of one digit or none, the three digits fill the entry but the
    // total is 4 or 3, so it never becomes ready. A length of 0 takes no digit at all.
    const Case cases[] = {
        {3, "12", "3456", "345", true},
        {3, "1", "345", "345", false},
        {3, "", "345", "345", false},
        {0, "12", "345", "", false},
    };
    for (const Case& c : cases) {
        // The prefix comes from kavtal.ini; an entry length of 0 from no file at all.
        settingsFile(std::string("[Einstellung]\nVorkennung=1\nKennung=") + c.kennung + "\n");
        Tmain& main = start();
        // Length and prefix are set together on the running console, past the settings file.
        if (c.eingabe_laenge != 3) {
            TmainTestSeam::setEntry(main, c.eingabe_laenge, c.kennung);
        }
        ASSERT_EQ(main.settings().eingabe_laenge, c.eingabe_laenge);
        ASSERT_EQ(main.settings().kennung, c.kennung);
        type(c.typed);
        EXPECT_EQ(control("alarmnummer").caption, c.shown) << c.eingabe_laenge << c.kennung;
        EXPECT_EQ(ready(), c.ready) << c.eingabe_laenge << c.kennung;
    }
}

// One program is active at a time: a second key releases the first and replaces its program, and
// pressing the active key again returns to program 0 with an empty label.
TEST_F(CodeEntryTest, FunctionKeysChooseReplaceAndCancelTheProgram) {
    Tmain& main = startWithAllKeys();
    type("12345");
    press("button_f");
    EXPECT_EQ(main.state().doppelton_programm, 1);
    EXPECT_EQ(control("doppelton_label").caption, "F");
    press("button_p");
    EXPECT_TRUE(control("button_p").down);
    EXPECT_FALSE(control("button_f").down);
    EXPECT_EQ(main.state().doppelton_programm, 2);
    EXPECT_EQ(control("doppelton_label").caption, "P");
    press("button_p");
    EXPECT_FALSE(control("button_p").down);
    EXPECT_EQ(main.state().doppelton_programm, 0);
    EXPECT_EQ(control("doppelton_label").caption, "");
}

TEST_F(CodeEntryTest, ProgramOfEachKeyAndTheBavarianW) {
    struct Case {
        const char* key;
        int bayern;
        int programm;
        const char* letter;
    };
    // Only button_w is tried with both values of Bayern: 0 gives program 4 and W, 1 gives program
    // 6 and K.
    const Case cases[] = {{"button_f", 0, 1, "F"}, {"button_p", 0, 2, "P"},
                          {"button_w", 0, 4, "W"}, {"button_w", 1, 6, "K"},
                          {"button_a", 0, 7, "A"}, {"button_e", 0, 8, "E"}};
    for (const Case& c : cases) {
        Tmain& main = startWithAllKeys("Bayern=" + std::to_string(c.bayern) + "\n");
        ASSERT_EQ(main.state().bayern, c.bayern);
        type("12345");
        press(c.key);
        EXPECT_EQ(main.state().doppelton_programm, c.programm) << c.key << c.bayern;
        EXPECT_EQ(control("doppelton_label").caption, c.letter) << c.key << c.bayern;
    }
}

TEST_F(CodeEntryTest, TargetSelectionReadinessLeavesTheFunctionKeysDisabled) {
    settingsFile("[KavTal]\nZiel7=54321\n");
    Tmain& main = start();
    // Selecting target 7 puts its stored number on the display without a digit being typed.
    keys("z7");
    ASSERT_EQ(main.state().ziele_gewaehlt, 1);
    ASSERT_EQ(control("alarmnummer").caption, "54321");
    // Called directly with the target selection as its source: the lamps light and eGo is enabled,
    // but button_f stays disabled, unlike after a fifth typed digit.
    TmainTestSeam::freigabe_pruefen(main, "zielwahl");
    EXPECT_TRUE(ready());
    EXPECT_TRUE(control("eGo").enabled);
    EXPECT_FALSE(control("button_f").enabled);
    type("9");
    EXPECT_EQ(control("alarmnummer").caption, "54321") << "no digits while targets are selected";
}

}  // namespace
}  // namespace marrekstal::testing
