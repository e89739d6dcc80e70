// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <map>

#include "console/console_fixture.h"
#include "signal/synthesizers.h"

namespace marrekstal::testing {
namespace {

constexpr Ticks kZveiCall = 28672 * 20;  // 7 buffers of the five-tone stream
constexpr Ticks ms(int v) {
    return msToTicks(v);
}

// Key n programmed with the code of five times its last digit (key 12: "22222"), unless a
// test gives its own; kinds as given.
std::string targets(const std::map<int, std::pair<std::string, int>>& keys,
                    const std::string& einstellung = "") {
    std::string text = "[Einstellung]\r\n" + einstellung + "[KavTal]\r\n";
    for (const auto& [n, entry] : keys) {
        const std::string k = std::to_string(n);
        text += "Ziel" + k + "=" + entry.first + "\r\nDoppel" + k + "=" +
                std::to_string(entry.second) + "\r\nKlartext" + k + "=T" + k + "\r\n";
    }
    return text;
}

// Notes every change of the panel with its virtual time, as a view would see it.
struct PanelLog : PanelObserver {
    const Scheduler& loop;
    struct Entry {
        Ticks at;
        Control control;
    };
    std::vector<Entry> entries;
    explicit PanelLog(const Scheduler& l) : loop(l) {}
    void controlChanged(const Control& c) override { entries.push_back({loop.now(), c}); }
    // When the control first met the condition, or -1.
    Ticks first(const std::string& name, const std::function<bool(const Control&)>& test,
                Ticks from = 0) const {
        for (const Entry& e : entries) {
            if (e.at >= from && e.control.name == name && test(e.control)) {
                return e.at;
            }
        }
        return -1;
    }
};

class TargetKeysTest : public ConsoleTest {
  protected:
    bool ready() const { return shown("alarmfreigabean") && control("eGo").enabled; }
    int redKeys() const {
        int red = 0;
        for (int n = 1; n <= 50; ++n) {
            red += control("zielbutton_" + std::to_string(n)).text == colours::red;
        }
        return red;
    }
    bool selected(int n) const {
        const Control& key = control("zielbutton_" + std::to_string(n));
        return key.text == colours::red && key.font.bold;
    }
    // Runs until the serial alarm is over, noting the code in the display at each call's
    // start, with the function key down, the program and the letter shown at that moment.
    struct Call {
        std::string code;
        std::string key_down;
        int programm;
        std::string letter;
        Ticks at;
    };
    std::vector<Call> runSerialAlarm(int limit_ms = 120000) {
        std::vector<Call> calls;
        bool was_running = false;
        const Ticks limit = loop.now() + ms(limit_ms);
        while (loop.now() <= limit && loop.step()) {
            const bool running = console->audioOut1()->Running();
            if (running && !was_running) {
                std::string down;
                for (const char* key : {"button_f", "button_p", "button_w", "button_a", "button_e"})
                    if (control(key).down)
                        down = key;
                calls.push_back(Call{control("alarmnummer").caption, down,
                                     console->state().doppelton_programm,
                                     control("doppelton_label").caption, loop.now()});
            }
            was_running = running;
            if (console->atRest() && !console->zielalarmTimer().enabled())
                break;
        }
        return calls;
    }
    static std::vector<std::string> codes(const std::vector<Call>& calls) {
        std::vector<std::string> result;
        for (const Call& c : calls) result.push_back(c.code);
        return result;
    }
};

TEST_F(TargetKeysTest, SelectionLivesInColourAndBoldAndIsCountedAndReadiness) {
    settingsFile(targets({{5, {"55555", 1}}, {7, {"77777", 0}}}));
    Tmain& main = start();
    keys("12345 F");
    ASSERT_TRUE(control("button_f").down);
    struct Step {
        const char* key;
        int selected_3, selected_7;
        const char* display;
        const char* letter;
        bool ready;
    };
    const Step steps[] = {
        {"z5", 1, 0, "55555", "F", true},  // overwrites the typed digits
        {"z7", 1, 1, "77777", "", true},   // the display shows the key selected last
        {"z5", 0, 1, "", "", true},        // any deselection empties both displays
        {"z5", 1, 1, "55555", "F", true},  //
        {"z5", 0, 1, "", "", true},        //
        {"z7", 0, 0, "", "", false},       // the last one: not ready
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " to " + s.display);
        keys(s.key);
        EXPECT_EQ(selected(5), s.selected_3 == 1);
        EXPECT_EQ(selected(7), s.selected_7 == 1);
        EXPECT_EQ(main.state().ziele_gewaehlt, redKeys());
        EXPECT_EQ(control("alarmnummer").caption, s.display);
        EXPECT_EQ(control("doppelton_label").caption, s.letter);
        EXPECT_EQ(ready(), s.ready);
        // The function keys take no clicks while targets decide, but keep their down state.
        EXPECT_FALSE(control("button_f").enabled);
        EXPECT_TRUE(control("button_f").down);
        if (main.state().ziele_gewaehlt > 0) {
            keys("9");  // digits are not taken while a target is selected
            EXPECT_EQ(control("alarmnummer").caption, s.display);
        }
    }
}

TEST_F(TargetKeysTest, KindLettersWhateverTheVariant) {
    std::map<int, std::pair<std::string, int>> keys_by_kind;
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    const char* letters[] = {"", "F", "P", "W", "K", "A", "E", "", ""};
    for (int i = 0; i < 9; ++i) keys_by_kind[21 + i] = {"1234" + std::to_string(i), kinds[i]};
    for (const char* bayern : {"Bayern=0\r\n", "Bayern=1\r\n"}) {
        settingsFile(targets(keys_by_kind, bayern));
        start();
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(std::string(bayern) + "kind " + std::to_string(kinds[i]));
            keys("z" + std::to_string(21 + i));
            EXPECT_EQ(control("doppelton_label").caption, letters[i]);
            keys("z" + std::to_string(21 + i));
        }
    }
}

TEST_F(TargetKeysTest, KeyWithoutAFiveCharacterCodeIgnoresClicks) {
    settingsFile(
        "[KavTal]\r\nZiel21=0\r\nZiel22=\r\nZiel23=1234\r\nZiel24=123456\r\n"
        "Ziel25=\xE4"
        "bcde\r\n");
    Tmain& main = start();
    for (const char* key : {"z21", "z22", "z23", "z24", "z26"}) {
        keys(key);
        EXPECT_EQ(main.state().ziele_gewaehlt, 0) << key;
        EXPECT_EQ(redKeys(), 0) << key;
        EXPECT_EQ(control("alarmnummer").caption, "") << key;
    }
    keys("z25");  // five characters, counted as characters
    EXPECT_EQ(main.state().ziele_gewaehlt, 1);
}

TEST_F(TargetKeysTest, SentInAscendingKeyOrderThenSelectableAgain) {
    settingsFile(targets({{3, {"33333", 0}}, {7, {"77777", 0}}, {12, {"12121", 0}}},
                         "R7400-100=1\r\nWeckruf=0\r\n"));  // keys 1 to 4 and 11 to 14 shown
    Tmain& main = start();
    keys("z12 z3 z7 alarm");
    EXPECT_EQ(codes(runSerialAlarm()), (std::vector<std::string>{"33333", "77777", "12121"}));
    EXPECT_TRUE(main.atRest());
    EXPECT_EQ(main.state().ziel_code[3], "33333") << "codes restored at the end";
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
    EXPECT_EQ(redKeys(), 0);
    keys("z3");
    EXPECT_TRUE(selected(3));
    EXPECT_TRUE(ready());
}

TEST_F(TargetKeysTest, DeselectedKeyIsNotSentAndASentKeyIgnoresClicks) {
    settingsFile(targets({{5, {"55555", 0}}, {7, {"77777", 0}}}, "Weckruf=0\r\n"));
    Tmain& main = start();
    keys("z5 z7 z5");
    EXPECT_TRUE(ready());
    keys("alarm");
    loop.runFor(800);  // the first target is under way
    EXPECT_EQ(main.state().ziel_code[7], "0");
    TmainTestSeam::zieltaste(main, 7);  // a sent key: not even the program's own click selects it
    EXPECT_EQ(redKeys(), 0);
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
    EXPECT_EQ(codes(runSerialAlarm()), (std::vector<std::string>{"77777"}));
}

// Two ZVEI targets, F and then kind 0, with the wake call on: each event at its exact virtual
// time from the release, within 0.1 s of the device's own timeline.
TEST_F(TargetKeysTest, TimelineOfTwoTargets) {
    settingsFile(targets({{5, {"11111", 1}}, {6, {"22222", 0}}}, "Weckruf=1\r\n"));
    Tmain& main = start();
    PanelLog log(loop);
    TmainTestSeam::panel(main).setObserver(&log);
    keys("z5 z6 alarm");
    const Ticks t0 = loop.now();
    const auto calls = runSerialAlarm();
    ASSERT_EQ(codes(calls), (std::vector<std::string>{"11111", "22222"}));
    const Ticks idle_end = loop.now();
    const auto& double_tone = device("Doppelton_Out").played();
    ASSERT_FALSE(double_tone.empty());
    ASSERT_EQ(clips->started().size(), 1u);

    const auto caption_is = [](const char* text) {
        return [text](const Control& c) { return c.caption == text; };
    };
    const auto black = [](const Control& c) { return c.text.isBlack(); };
    const auto down = [](const Control& c) { return c.down; };
    const auto up = [](const Control& c) { return !c.down; };
    const auto dark = [](const Control& c) { return !c.visible; };
    const Ticks first_call = ms(700);
    const Ticks second_call = ms(8300);
    struct Event {
        const char* what;
        Ticks at;     // from the release
        Ticks exact;  // what the console must do, to the tick
        double device_seconds;
    };
    const Event events[] = {
        {"first code shown", log.first("alarmnummer", caption_is("11111"), t0 + 1), ms(100), 0.1},
        {"first key marked sent", log.first("zielbutton_5", black, t0 + 1), first_call, 0.7},
        {"F key down", log.first("button_f", down, t0), first_call, 0.7},
        {"first call starts", calls[0].at, first_call, 0.7},
        {"first call ends", device("AudioOut1").played()[6].end(), first_call + kZveiCall, 2.0},
        {"double tone starts", double_tone.front().start, first_call + kZveiCall + ms(600), 2.6},
        {"short rest", log.first("button_f", up, t0), first_call + kZveiCall + ms(5600), 7.6},
        {"second code shown", log.first("alarmnummer", caption_is("22222"), t0 + 1), ms(7700), 7.7},
        {"second call starts", calls[1].at, second_call, 8.3},
        {"wake call", clips->started()[0].at, second_call + kZveiCall + ms(600), 10.2},
        {"idle", log.first("sendenan", dark, t0 + second_call), second_call + kZveiCall + ms(5600),
         15.2},
        {"serial alarm over", idle_end, ms(15300), 15.3},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.at - t0, e.exact);
        const Ticks device = ms(static_cast<int>(e.device_seconds * 1000 + 0.5));
        EXPECT_GE(e.at - t0, device - ms(1));
        EXPECT_LE(e.at - t0, device + ms(100));
    }
    EXPECT_EQ(device("AudioOut1").played()[0].start - t0, first_call);
    EXPECT_EQ(calls[0].key_down, "button_f");
    EXPECT_EQ(calls[1].key_down, "") << "the kind-0 target after F gets no double tone";
    EXPECT_EQ(device("Doppelton_Out").opens(), 1);
    EXPECT_EQ(main.state().ziel_code[5], "11111");
}

// Each kind's key, program and letter; kind 6 sounds program 5, not the E key's program 8.
TEST_F(TargetKeysTest, EachKindSetsItsKeyProgramAndLetter) {
    std::map<int, std::pair<std::string, int>> keys_by_kind;
    for (int kind = 0; kind <= 7; ++kind)
        keys_by_kind[31 + kind] = {"1234" + std::to_string(kind), kind};
    settingsFile(targets(keys_by_kind, "Weckruf=0\r\n"));
    start();
    keys("z31 z32 z33 z34 z35 z36 z37 z38 alarm");
    const auto calls = runSerialAlarm(200000);
    ASSERT_EQ(calls.size(), 8u);
    struct Expected {
        const char* key;
        int programm;
        const char* letter;
    };
    const Expected expected[] = {
        {"", 0, ""},          {"button_f", 1, "F"}, {"button_p", 2, "P"},
        {"button_w", 4, "W"}, {"button_w", 6, "K"}, {"button_a", 7, "A"},
        {"button_e", 5, "E"}, {"", 5, ""},  // an unknown kind leaves the program as it was
    };
    for (int kind = 0; kind <= 7; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(calls[kind].key_down, expected[kind].key);
        EXPECT_EQ(calls[kind].programm, expected[kind].programm);
        EXPECT_EQ(calls[kind].letter, expected[kind].letter);
    }
    // Six double tones of 5 s; the one of kind 6 is 675 Hz and 1010 Hz.
    const auto samples = device("Doppelton_Out").playedSamples();
    ASSERT_EQ(samples.size(), 6u * 110250u);
    std::vector<std::int16_t> entwarnung(110250);
    for (int b = 0; b * 4096 < 110250; ++b) {
        std::int16_t buffer[4096];
        fillDoubleTone(buffer, 4096, b, 675, 1010, 22050);
        std::copy(buffer, buffer + std::min(4096, 110250 - b * 4096),
                  entwarnung.begin() + b * 4096);
    }
    EXPECT_TRUE(std::equal(entwarnung.begin(), entwarnung.end(), samples.begin() + 5 * 110250));
}

TEST_F(TargetKeysTest, FunctionKeyLeftDownCountsForAFirstTargetOfKindZero) {
    settingsFile(targets({{5, {"11111", 0}}, {6, {"22222", 0}}}, "Weckruf=1\r\n"));
    start();
    keys("12345 F z5 z6 alarm");
    const auto calls = runSerialAlarm();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].key_down, "button_f");
    EXPECT_EQ(calls[0].programm, 0);
    const auto samples = device("Doppelton_Out").playedSamples();
    EXPECT_EQ(samples.size(), 110250u) << "5 s of 0 Hz in place of the first wake call";
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    ASSERT_EQ(clips->started().size(), 1u) << "the second target gets the wake call";
}

// The call's device does not open: no stream event will come, so the serial alarm ends at once
// with one message, the console at rest and usable, and the sent key's code back.
TEST_F(TargetKeysTest, CallWhoseDeviceDoesNotOpenEndsTheSerialAlarm) {
    settingsFile(targets({{5, {"11111", 1}}, {6, {"22222", 0}}}, "Weckruf=1\r\n"));
    Tmain& main = start();
    device("AudioOut1").failNextOpen("Kein Audiogerät");
    keys("z5 z6 alarm");
    loop.runFor(2000);
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Audio Out failed because: \rKein Audiogerät"}));
    EXPECT_FALSE(main.zielalarmTimer().enabled());
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
    EXPECT_EQ(redKeys(), 0);
    EXPECT_TRUE(main.atRest());
    EXPECT_FALSE(ready());
    EXPECT_EQ(main.state().ziel_code[5], "11111");
    loop.runFor(10000);
    EXPECT_EQ(messages.texts.size(), 1u) << "nothing further was tried";
    EXPECT_TRUE(device("AudioOut1").played().empty());

    keys("z6 alarm");  // the console works again
    EXPECT_EQ(codes(runSerialAlarm()), (std::vector<std::string>{"22222"}));
    EXPECT_TRUE(errors.texts.empty());
}

// The device opened and a later step failed: the stream's events still come and the serial
// alarm goes on to the next target.
TEST_F(TargetKeysTest, CallThatOpenedButFailedLaterGoesOn) {
    settingsFile(targets({{5, {"11111", 0}}, {6, {"22222", 0}}}, "Weckruf=0\r\n"));
    Tmain& main = start();
    device("AudioOut1").failQueueAt(0, "Puffer abgelehnt");
    keys("z5 z6 alarm");
    runSerialAlarm();
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Audio Out failed because: \rPuffer abgelehnt"}));
    EXPECT_EQ(device("AudioOut1").opens(), 2);
    EXPECT_EQ(device("AudioOut1").playedSamples().size(), 28672u) << "the second call whole";
    EXPECT_TRUE(main.atRest());
    EXPECT_FALSE(main.zielalarmTimer().enabled());
}

// A double tone that will not start gives up after 5 s of retries, counted for each target.
TEST_F(TargetKeysTest, DoubleToneRetryBudgetIsPerTarget) {
    settingsFile(targets({{5, {"11111", 1}}, {6, {"22222", 2}}}));
    Tmain& main = start();
    device("Doppelton_Out").failNextOpen("Gerät belegt", -1);
    // A manual alarm whose double tone failed once, cut short by a reset: its retry time
    // must not count against the first target.
    keys("12345 F alarm");
    loop.runFor(2000);
    operate([&] { main.grundstellung(); });
    loop.runFor(10000);
    ASSERT_TRUE(main.atRest());
    keys("z5 z6 alarm");
    const Ticks t0 = loop.now();
    const auto calls = runSerialAlarm();
    ASSERT_EQ(calls.size(), 2u);
    // Tries at 600 ms after each call and every 600 ms on; the first at or past 5 s gives up.
    const Ticks first_rest = ms(700) + kZveiCall + ms(600) + ms(5400);
    const Ticks second_tick = (first_rest / ms(100) + 1) * ms(100);
    EXPECT_EQ(calls[1].at - t0, second_tick + ms(600));
    EXPECT_EQ(loop.now() - t0,
              ((second_tick + ms(600) + kZveiCall + ms(6000)) / ms(100) + 1) * ms(100));
    // Told once for each release, not for every target or try.
    const std::string told = "Audio Out failed because: \rGer\xC3\xA4t belegt";
    EXPECT_EQ(messages.texts, (std::vector<std::string>{told, told}));
}

// The settings file turned bad during the serial alarm: the load at its end shows the error
// once, and the serial alarm still ends.
TEST_F(TargetKeysTest, BadSettingsAtTheEndReportOnceAndTheAlarmEnds) {
    settingsFile(targets({{5, {"11111", 0}}}, "Weckruf=0\r\n"));
    Tmain& main = start();
    keys("z5 alarm");
    loop.runFor(1000);
    settingsFile(targets({{5, {"11111", 0}}}, "Weckruf=0\r\n") + "Doppel9=neun\r\n");
    loop.runFor(30000);
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"'neun' ist kein gültiger Integerwert"}));
    EXPECT_FALSE(main.zielalarmTimer().enabled());
    EXPECT_TRUE(main.atRest());
}

TEST_F(TargetKeysTest, EditingModeOpensTheEditorAndSelectsNothing) {
    RecordingConsoleObserver window;
    console_observer = &window;
    settingsFile(targets({{8, {"88888", 1}}}, "ZielEditor=1\r\n"));
    Tmain& main = start();
    keys("z8 z17 z8");
    EXPECT_EQ(window.asked, (std::vector<std::string>{"zielwahl 8", "zielwahl 17", "zielwahl 8"}));
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
    EXPECT_EQ(redKeys(), 0);
    EXPECT_FALSE(ready());
}

}  // namespace
}  // namespace marrekstal::testing

namespace marrekstal::testing {
namespace {

TEST(OperatorKeys, TargetKeyWords) {
    std::string reason;
    const auto keys = parseKeyScript("z12 Z3 z50 alarm", reason);
    ASSERT_TRUE(keys) << reason;
    EXPECT_EQ(*keys, (std::vector<std::string>{"zielbutton_12", "zielbutton_3", "zielbutton_50",
                                               "eGo", "eGo2"}));
    for (const char* bad : {"z0", "z51", "z05", "z", "z1x", "z100"}) {
        EXPECT_FALSE(parseKeyScript(bad, reason)) << bad;
        EXPECT_EQ(reason, std::string("unbekannte Taste '") + bad + "'") << bad;
    }
}

}  // namespace
}  // namespace marrekstal::testing
