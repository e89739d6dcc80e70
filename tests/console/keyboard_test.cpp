// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "signal/synthesizers.h"

namespace marrekstal::testing {
namespace {

// Takes a digit from 0 to 9. The keypad digits have consecutive codes, so numpad(7) lies seven
// above vk::numpad_0.
constexpr int numpad(int digit) {
    return vk::numpad_0 + digit;
}
// The top-row digits have their own run of codes below the keypad's. A held topRow(3) is therefore
// lower than numpad(5) and keeps the 5 from being entered.
constexpr int topRow(int digit) {
    return vk::digit_0 + digit;
}

// Drives the console through its key-down handler instead of clicks on the panel. The fixture's
// KeyState says which keys are held, and the handler reads it as well as the code it is given, so
// the two can be set apart: down() changes the state and then sends the event, event() sends it
// alone, and keyboard.press() changes the state in silence. The keyboard outlives each console, so
// a test that makes several has to clear held keys between them.
class KeyboardTest : public ConsoleTest {
  protected:
    // A key goes down: the window system's state changes, then the window's handler runs.
    void down(int code) {
        // The state has to change before the handler runs, because the handler looks for the
        // lowest key down and would otherwise miss this one.
        keyboard.press(code);
        event(code);
    }
    // A key-down event without a change of state, as auto-repeat makes.
    void event(int code) {
        operate([&] { console->FormKeyDown(code); });
        // Runs what is already due and asks for no further time, so a wait measured around a key
        // press is the handler's own.
        loop.runUntil(loop.now());
    }
    // Changes the state alone; no handler runs for a key that comes up.
    void up(int code) { keyboard.release(code); }
    void tap(int code) {
        down(code);
        up(code);
    }
    // Takes digits only, as each character is turned into a key code: '5' - '0' is 5, then
    // numpad(5). Each key is let go before the next, since a lower digit still held would be
    // entered in its place.
    void typeOnKeypad(const std::string& digits) {
        for (const char d : digits) {
            tap(numpad(d - '0'));
        }
    }
    const std::string& display() const { return control("alarmnummer").caption; }
    bool calling() const { return console->audioOut1()->Running(); }
    // The function key that is down, or "".
    std::string keyDown() const {
        // Gives the first key found down in this order, so it tells the whole state only while at
        // most one program is chosen.
        for (const char* key : {"button_f", "button_p", "button_w", "button_a", "button_e"}) {
            if (control(key).down) {
                return key;
            }
        }
        return "";
    }
};

TEST(KeyStateTest, EitherCtrlHoldsTheCommonCodeAndTheLowestKeyDownIsFound) {
    KeyState keys;
    EXPECT_EQ(keys.lowestDown(), -1);
    keys.press(numpad(7));
    keys.press(vk::right_control);
    EXPECT_TRUE(keys.down(vk::control));
    // The code's value decides, not the order of pressing: the 7 went down first, but the common
    // Ctrl code is lower.
    EXPECT_EQ(keys.lowestDown(), vk::control);
    keys.press(vk::left_control);
    keys.release(vk::right_control);
    EXPECT_TRUE(keys.down(vk::control)) << "the left Ctrl key is still held";
    keys.release(vk::left_control);
    EXPECT_FALSE(keys.down(vk::control));
    EXPECT_EQ(keys.lowestDown(), numpad(7));
    keys.press(vk::left_button);
    EXPECT_EQ(keys.lowestDown(), vk::left_button);
    EXPECT_TRUE(keys.physicallyDown(numpad(7)));
    keys.press(300);  // no such code: ignored
    keys.clear();
    EXPECT_EQ(keys.lowestDown(), -1);
    EXPECT_FALSE(keys.down(vk::left_button));
}

TEST_F(KeyboardTest, LettersPressTheFunctionKeysByVariant) {
    struct Case {
        const char* settings;
        const char* typed;  // on the keypad first
        int key;
        const char* pressed;  // the function key down afterwards, or ""
        const char* letter;   // the program's letter on the display
        int wait_ms;
    };
    // The two variants share one key for two letters. W presses button_w in the standard settings
    // and K does nothing; with Bayern=1 it is the other way round, and the display shows K.
    const char* standard = "[Einstellung]\nProbe=1\nWarnung=1\nABC=1\nEntwarnung=1\nBayern=0\n";
    const char* bavarian = "[Einstellung]\nProbe=1\nWarnung=0\nABC=1\nEntwarnung=1\nBayern=1\n";
    const char* only_f = "";
    const Case cases[] = {
        {standard, "12345", 'A', "button_a", "A", 100},
        {standard, "12345", 'E', "button_e", "E", 100},
        {standard, "12345", 'F', "button_f", "F", 100},
        {standard, "12345", 'P', "button_p", "P", 100},
        {standard, "12345", 'W', "button_w", "W", 100},
        {standard, "12345", 'K', "", "", 0},
        {standard, "12345", 'B', "", "", 0},
        {standard, "12345", 0, "", "", 0},
        {bavarian, "12345", 'K', "button_w", "K", 100},
        {bavarian, "12345", 'W', "", "", 0},
        {bavarian, "12345", 'F', "button_f", "F", 100},
        {bavarian, "12345", 'E', "button_e", "E", 100},
        // A covered key does nothing and takes no time; a disabled one takes its moment.
        {only_f, "12345", 'P', "", "", 0},
        {only_f, "12345", 'E', "", "", 0},
        {only_f, "123", 'F', "", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " key " + std::to_string(c.key));
        settingsFile(c.settings);
        start();
        typeOnKeypad(c.typed);
        // Taken after the code is typed, so that only the letter's own time is measured. The
        // virtual clock runs on from row to row, so the difference counts and not the time itself.
        const Ticks before = loop.now();
        tap(c.key);
        EXPECT_EQ(loop.now() - before, msToTicks(c.wait_ms));
        EXPECT_EQ(keyDown(), c.pressed);
        EXPECT_EQ(control("doppelton_label").caption, c.letter);
        // The same letter again lets the key up, as a second click does.
        if (*c.pressed != '\0') {
            tap(c.key);
            EXPECT_EQ(keyDown(), "");
        }
        // Lets the console go so that the next row starts one that reads that row's settings.
        console.reset();
    }
}

// A digit is entered for the lowest key down, not for the key whose event it is. With keypad 1
// held, its own event enters 1, and the event of keypad 2 finds 1 lowest and enters it again,
// giving 11. A lower key that is no keypad digit, such as Shift, blocks the entry, while a higher
// one, such as keypad *, does not.
TEST_F(KeyboardTest, TheLowestKeyDownDecidesOverDigits) {
    struct Case {
        const char* name;
        std::vector<int> held;  // pressed first, in order, each with its event
        int key;
        int repeats;  // further key-down events of `key` while it is held
        const char* shown;
    };
    const Case cases[] = {
        {"a keypad digit", {}, numpad(5), 0, "5"},
        {"every keypad digit", {}, numpad(0), 0, "0"},
        {"the last keypad digit", {}, numpad(9), 0, "9"},
        {"Shift held", {vk::shift}, numpad(5), 0, ""},
        {"left button held", {vk::left_button}, numpad(5), 0, ""},
        {"right button held", {vk::right_button}, numpad(5), 0, ""},
        {"middle button held", {vk::middle_button}, numpad(5), 0, ""},
        {"left Ctrl held", {vk::left_control}, numpad(5), 0, ""},
        {"right Ctrl held", {vk::right_control}, numpad(5), 0, ""},
        {"Alt held", {vk::alt}, numpad(5), 0, ""},
        {"a letter held", {'B'}, numpad(5), 0, ""},
        {"a top-row digit held", {topRow(3)}, numpad(5), 0, ""},
        {"a top-row digit", {}, topRow(5), 0, ""},
        {"Backspace held", {8}, numpad(5), 0, ""},
        {"Tab held", {9}, numpad(5), 0, ""},
        {"Enter held", {13}, numpad(5), 0, ""},
        {"Space held", {32}, numpad(5), 0, ""},
        {"an arrow held", {37}, numpad(5), 0, ""},
        {"keypad * held, a higher code", {106}, numpad(5), 0, "5"},
        {"a held keypad digit again at the next key", {numpad(1)}, numpad(2), 0, "11"},
        {"auto-repeat up to the entry length", {}, numpad(7), 8, "77777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        for (const int code : c.held) {
            down(code);
        }
        down(c.key);
        for (int i = 0; i < c.repeats; ++i) {
            // The first press and 8 repeats make 9 events of the 7, but the entry stops at its
            // length of 5.
            event(c.key);
        }
        EXPECT_EQ(display(), c.shown);
        // The held keys would otherwise still be down for the next row's console.
        keyboard.clear();
        console.reset();
    }
}

// Esc follows the same rule as the digits: Shift, Ctrl and the left button have lower codes and
// keep it from clearing, while digits of either row have higher ones and do not matter.
TEST_F(KeyboardTest, EscClearsOnlyAsTheLowestKeyDown) {
    struct Case {
        const char* name;
        std::vector<int> held;
        const char* shown;
    };
    const Case cases[] = {
        {"Esc alone", {}, ""},
        {"Esc with a top-row digit held", {topRow(0)}, ""},
        {"Esc with a keypad digit held", {numpad(4)}, ""},
        {"Esc with Shift held", {vk::shift}, "123"},
        {"Esc with the left button held", {vk::left_button}, "123"},
        {"Esc with Ctrl held", {vk::left_control}, "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        typeOnKeypad("123");
        for (const int code : c.held) {
            // Pressed without an event, because the event of a held keypad 4 would enter it and
            // change the 123 that the row starts from.
            keyboard.press(code);
        }
        tap(vk::escape);
        EXPECT_EQ(display(), c.shown);
        keyboard.clear();
        console.reset();
    }

    // Esc as the clear key: the readiness is gone and a half release undone.
    start();
    typeOnKeypad("12345");
    operate([&] { console->click("eGo"); });
    ASSERT_TRUE(control("eGo").down);
    tap(vk::escape);
    EXPECT_EQ(display(), "");
    EXPECT_FALSE(shown("alarmfreigabean"));
    EXPECT_FALSE(control("eGo").enabled || control("eGo").down);
}

TEST_F(KeyboardTest, EveryKeyEventRunsTheReadinessCheck) {
    // None of these enters a digit or presses a function key here, so what changes on the panel
    // comes from the readiness check alone. The letter is cast so that the list holds one type.
    for (const int key : {vk::shift, 0, int('B'), topRow(1)}) {
        SCOPED_TRACE(key);
        start();
        typeOnKeypad("12345");
        // Keys put out of step with the code, as only a lock could; any key puts them right.
        TmainTestSeam::panel(*console).setEnabled("eGo", false);
        TmainTestSeam::panel(*console).setEnabled("button_f", false);
        tap(key);
        EXPECT_TRUE(control("eGo").enabled);
        EXPECT_TRUE(control("button_f").enabled);
        console.reset();
    }
}

// The release needs both Ctrl keys down at one event and the Alarm keys enabled. It is tried in
// both orders, left first and then right first, so the order of pressing cannot decide it.
TEST_F(KeyboardTest, BothCtrlKeysReleaseOnlyAReadyConsole) {
    start();
    typeOnKeypad("1234");
    down(vk::left_control);
    down(vk::right_control);
    EXPECT_FALSE(calling()) << "the Alarm keys are disabled while the code is incomplete";
    EXPECT_FALSE(control("eGo").down || control("eGo2").down);
    // Both Ctrl keys have to come up before the fifth digit, as a held Ctrl is a lower code and
    // would keep the 5 out.
    up(vk::right_control);
    up(vk::left_control);

    tap(numpad(5));
    ASSERT_TRUE(control("eGo").enabled);
    down(vk::right_control);
    EXPECT_FALSE(calling()) << "one Ctrl key alone";
    down(vk::left_control);
    EXPECT_TRUE(calling());
    EXPECT_TRUE(control("eGo").down && control("eGo2").down);
    EXPECT_FALSE(windowEnabled());
    // Runs well past the end of the call, so that a second opening of the output would be counted.
    loop.runFor(3000);
    EXPECT_EQ(device("AudioOut1").opens(), 1);
    EXPECT_EQ(device("AudioOut1").playedSamples().size(), 28672u) << "one ZVEI call";
}

TEST_F(KeyboardTest, CtrlPairHeldAndALetterReleaseFirstThenPressTheKey) {
    settingsFile("[Einstellung]\nABC=1\n");
    start();
    typeOnKeypad("12345");
    // Both Ctrl keys went down while the events went elsewhere; the letter's event finds them.
    keyboard.press(vk::left_control);
    keyboard.press(vk::right_control);
    // A single event does two things here: it finds the Ctrl pair and releases the alarm, then
    // presses A. The program is chosen after the call has begun and still decides the double tone
    // that follows.
    down('A');
    EXPECT_TRUE(calling());
    EXPECT_EQ(keyDown(), "button_a");
    EXPECT_EQ(control("doppelton_label").caption, "A");
    keyboard.clear();

    loop.runFor(2500);  // the call, the wait and the start of the double tone
    const auto samples = device("Doppelton_Out").playedSamples();
    // Stops the test before the loop would read past the end of a shorter recording.
    ASSERT_GE(samples.size(), 8u);
    const DoubleToneProgram abc = kDoubleTonePrograms[7];
    for (std::int64_t n = 0; n < 8; ++n) {
        // Compared sample by sample from n = 0, so both the pair of frequencies and the start of
        // the tone have to match.
        EXPECT_EQ(samples[static_cast<std::size_t>(n)],
                  doubleToneSample(n, abc.f1, abc.f2, SineTables::kRate))
            << n;
    }
}

TEST_F(KeyboardTest, KeypadDigitsStillEnterWhileThePanelIsLocked) {
    // The escape ends before the s, which is no hexadecimal digit, so it gives the single byte for
    // the umlaut.
    settingsFile("[Einstellung]\nSchl\xfcssel=1\n");
    start();
    operate([&] { console->click("schluessel_button"); });
    ASSERT_FALSE(control("Button1").enabled) << "locked";
    // These digits reach the console through its key handler and not through the keypad's buttons,
    // so the disabled buttons do not stop them. Clicks on the same buttons would be refused.
    typeOnKeypad("1234");
    EXPECT_EQ(display(), "1234");
    EXPECT_FALSE(control("eGo").enabled);
    // The fifth digit makes the console ready, the lock notwithstanding.
    tap(numpad(5));
    EXPECT_EQ(display(), "12345");
    EXPECT_TRUE(shown("alarmfreigabean"));
    // The readiness check enables these keys from the code alone and does not ask for the lock.
    EXPECT_TRUE(control("eGo").enabled && control("eGo2").enabled);
    EXPECT_TRUE(control("button_f").enabled);
    EXPECT_FALSE(control("Button1").enabled) << "the keypad stays locked";
}

TEST_F(KeyboardTest, EscClearsSelectedTargetsAsTheClearKeyDoes) {
    settingsFile("[KavTal]\nZiel5=11111\nZiel6=22222\nZiel15=33333\n");
    start();
    keys("z5 z15 z6");
    ASSERT_EQ(console->state().ziele_gewaehlt, 3);
    ASSERT_TRUE(shown("alarmfreigabean"));
    tap(vk::escape);
    EXPECT_EQ(console->state().ziele_gewaehlt, 0);
    for (const char* key : {"zielbutton_5", "zielbutton_6", "zielbutton_15"}) {
        // Black and not bold is the look of a target key that is not selected.
        EXPECT_TRUE(control(key).text.isBlack() && !control(key).font.bold) << key;
    }
    EXPECT_EQ(display(), "");
    EXPECT_FALSE(shown("alarmfreigabean"));
    EXPECT_FALSE(control("eGo").enabled);
    // The keys can be selected again, and digits are taken again.
    typeOnKeypad("12");
    EXPECT_EQ(display(), "12");
}

TEST_F(KeyboardTest, TheVariant100TakesNoDigitsAndNoEscButTheLettersAndTheCtrlPair) {
    settingsFile("[Einstellung]\nR7400-100=1\n[KavTal]\nZiel1=54321\nDoppel1=0\n");
    start();
    typeOnKeypad("123");
    EXPECT_EQ(display(), "");
    down(vk::left_control);
    down(vk::right_control);
    EXPECT_FALSE(control("eGo").down) << "no target selected: the Alarm keys are disabled";
    // The Ctrl keys must not stay held, or the next key event would find the pair and release the
    // selected target.
    keyboard.clear();

    keys("z1");
    ASSERT_EQ(display(), "54321");
    tap(vk::escape);
    EXPECT_EQ(display(), "54321") << "Esc does nothing";
    EXPECT_EQ(console->state().ziele_gewaehlt, 1);
    // That key event made the function keys usable again; F presses its key.
    tap('F');
    EXPECT_TRUE(control("button_f").down);

    down(vk::right_control);
    down(vk::left_control);
    EXPECT_TRUE(control("eGo").down && control("eGo2").down);
    // A target is sent from this timer, so right after the release the timer runs and no call has
    // to be on air yet. The 1000 ms below let its first tick open the output once.
    EXPECT_TRUE(console->zielalarmTimer().enabled()) << "the serial alarm of the target begins";
    keyboard.clear();
    loop.runFor(1000);
    EXPECT_EQ(device("AudioOut1").opens(), 1);
}

}  // namespace
}  // namespace marrekstal::testing
