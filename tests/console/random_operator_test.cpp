// SPDX-License-Identifier: GPL-3.0-or-later
// A randomized operator in virtual time: many random sequences of what an operator can do, with
// random pauses, over random valid and invalid settings files. Whatever happens on the way,
// each sequence must end with the console at rest: the window taking input, no timer of the
// sequence running, both streams closed; and the only texts shown are those that what the
// operator did can cause. Any other text is a fault the run has found.
//
// To add what a new part of the console lets the operator do, add one line to kActions.
// MARREKSTAL_RANDOM_SEQUENCES sets how many sequences run (bench/random_operator.sh runs many);
// MARREKSTAL_RANDOM_SEED starts them from another seed.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "config/integer_value.h"
#include "config/settings_dialog.h"
#include "config/target_key_editor.h"
#include "console/console_fixture.h"

namespace marrekstal::testing {
namespace {

class RandomOperatorTest;

// What one action is given: the console under test and the sequence's random numbers.
struct Operator {
    RandomOperatorTest& test;
    std::mt19937& random;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    template <typename T>
    const T& one_of(const std::vector<T>& choices) {
        return choices[static_cast<std::size_t>(pick(0, static_cast<int>(choices.size()) - 1))];
    }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // What the sequence did that may show this text (an error or a message box).
    void mayCause(const std::string& text) { causes.insert(text); }
    std::set<std::string> causes;

    void click(const std::string& key);
    void keyDown(int code);
    void keyUp(int code);
    void saveSettings();
    void saveTargetEditor();
    void settingsBox();
    void settingsPrefix();
    void saveSettingsDialog();
};

struct Action {
    const char* what;
    int weight;  // how often, against the others
    std::function<void(Operator&)> run;
};

const std::vector<std::string> kFunctionKeys = {"button_f", "button_p", "button_w", "button_a",
                                                "button_e"};

// Every kind of thing an operator can do, one line each.
const std::vector<Action> kActions = {
    {"digit key", 24, [](Operator& o) { o.click("Button" + std::to_string(o.pick(1, 10))); }},
    {"a code typed", 6,
     [](Operator& o) {
         for (int i = 0; i < 5; ++i) {
             o.click("Button" + std::to_string(o.pick(1, 10)));
         }
     }},
    {"clear key L", 3, [](Operator& o) { o.click("Button11"); }},
    {"function key", 8, [](Operator& o) { o.click(o.one_of(kFunctionKeys)); }},
    {"one Alarm key", 6, [](Operator& o) { o.click(o.chance(50) ? "eGo" : "eGo2"); }},
    {"both Alarm keys", 8,
     [](Operator& o) {
         o.click("eGo");
         o.click("eGo2");
     }},
    {"target key", 8, [](Operator& o) { o.click("zielbutton_" + std::to_string(o.pick(1, 50))); }},
    {"key switch", 2, [](Operator& o) { o.click("schluessel_button"); }},
    {"speak key", 3, [](Operator& o) { o.click("sprechtaste_button"); }},
    {"keypad digit", 6,
     [](Operator& o) {
         const int code = vk::numpad_0 + o.pick(0, 9);
         o.keyDown(code);
         o.keyUp(code);
     }},
    {"Esc", 2,
     [](Operator& o) {
         o.keyDown(vk::escape);
         o.keyUp(vk::escape);
     }},
    {"function key letter", 3,
     [](Operator& o) {
         const int code = o.one_of(std::vector<int>{'F', 'P', 'W', 'K', 'A', 'E'});
         o.keyDown(code);
         o.keyUp(code);
     }},
    {"both Ctrl keys", 3,
     [](Operator& o) {
         o.keyDown(vk::left_control);
         o.keyDown(vk::right_control);
         o.keyUp(vk::right_control);
         o.keyUp(vk::left_control);
     }},
    {"other key", 2,
     [](Operator& o) {
         const int code = o.pick(1, vk::count - 1);
         o.keyDown(code);
         o.keyUp(code);
     }},
    {"settings saved", 2, [](Operator& o) { o.saveSettings(); }},
    {"target key editor saved", 3, [](Operator& o) { o.saveTargetEditor(); }},
    {"settings dialog box clicked", 4, [](Operator& o) { o.settingsBox(); }},
    {"settings dialog prefix typed", 1, [](Operator& o) { o.settingsPrefix(); }},
    {"settings dialog saved", 2, [](Operator& o) { o.saveSettingsDialog(); }},
};

// Pauses between actions, in milliseconds: none, short, and around each timer of the device.
const std::vector<int> kPauses = {0,   0,   0,    1,    20,   99,   100,  150, 599,
                                  600, 601, 1300, 3000, 5000, 5001, 7800, 8000};

// A value where the console reads a number that is none: the console refuses it with the
// conversion's own text.
std::string noNumber(Operator& o, const std::string& value) {
    try {
        toInteger(value);
    } catch (const ConsoleError& e) {
        o.mayCause(e.text());
    }
    return value;
}

// A random kavtal.ini: mostly "0" and "1", now and then anything else, a bad kind of signal or
// a NUL byte; sometimes no file at all.
std::string randomSettings(Operator& o) {
    if (o.chance(10)) {
        return "";
    }
    const std::vector<std::string> values = {"0", "1", "0", "1", "2", "", "ja", "01", " 1"};
    std::string text = "[Einstellung]\r\n";
    for (const char* key : {"Bayern", "Probe", "Warnung", "ABC", "Weckruf", "Warteschleife",
                            "Schl\xFCssel", "Durchsage", "Entwarnung", "R7400-200", "Update",
                            "CCIR", "Vorkennung", "R7400-400", "R7400-100", "ZielEditor"}) {
        if (!o.chance(10)) {
            text += std::string(key) + "=" + o.one_of(values) + "\r\n";
        }
    }
    if (o.chance(70)) {
        text +=
            "Kennung=" + o.one_of(std::vector<std::string>{"12", "0", "123", "", "ab"}) + "\r\n";
    }
    text += "[KavTal]\r\n";
    for (int n = 1; n <= 50; ++n) {
        if (o.chance(60)) {
            continue;
        }
        const std::string k = std::to_string(n);
        text += "Ziel" + k + "=" +
                (o.chance(85) ? std::to_string(o.pick(10000, 99999)) : o.one_of(values)) + "\r\n";
        const std::vector<std::string> kinds = {"0", "1", "2", "3", "4", "5", "6", "9", "-1"};
        text += "Doppel" + k + "=" + (o.chance(97) ? o.one_of(kinds) : noNumber(o, "x")) + "\r\n";
        text += "Klartext" + k + "=Z" + k + "\r\n";
    }
    if (o.chance(5)) {
        text += "Doppel7=" + noNumber(o, std::string("1\0", 2)) + "\r\n";
    }
    return text;
}

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::stoul(value)) : fallback;
}

class RandomOperatorTest : public ConsoleTest, public ConsoleObserver {
  public:
    RandomOperatorTest() { console_observer = this; }
    using ConsoleTest::settingsFile;
    using ConsoleTest::windowEnabled;
    Tmain& main() { return *console; }
    VirtualScheduler& time() { return loop; }
    KeyState& keys() { return keyboard; }
    // The target key editor, which a target key opens in editing mode.
    Tzielwahl_edit_form editor{(directory / "kavtal.ini").string(),
                               [this] { console->grundstellung(); }};
    void showTargetEditor(int n) override { editor.showFor(n); }
    // The settings dialog, read once when each sequence's console starts.
    std::unique_ptr<Teinstellung> einstellung;
    void showSettingsDialog() override { einstellung->show(); }
    void showInfoDialog() override {}
    void controlChanged(const Control&) override {}
    void closeWindow() override {}
};

void Operator::click(const std::string& key) {
    // The window's dispatch point: a press and a release on the key, as a mouse click gives.
    test.time().dispatch([&] { test.main().mousePress(key); });
    test.time().dispatch([&] { test.main().mouseRelease(key, true); });
    test.time().runUntil(test.time().now());
}

void Operator::keyDown(int code) {
    test.keys().press(code);
    // A disabled window gets no key events; the system's key state changes all the same.
    if (test.windowEnabled()) {
        test.time().dispatch([&] { test.main().FormKeyDown(code); });
    }
    test.time().runUntil(test.time().now());
}

void Operator::keyUp(int code) {
    test.keys().release(code);
}

void Operator::saveSettings() {
    // What a saved dialog does: the file written, then the power-on reset.
    test.settingsFile(randomSettings(*this));
    test.time().dispatch([&] { test.main().grundstellung(); });
    test.time().runUntil(test.time().now());
}

void Operator::saveTargetEditor() {
    // Whatever the operator typed into the open editor, then "Schließen".
    Tzielwahl_edit_form& editor = test.editor;
    if (!editor.visible()) {
        return;
    }
    const std::vector<std::string> texts = {"12345", "", "0", "1234", "abc", "98765"};
    editor.ton1 = one_of(texts);
    editor.text1 = one_of(texts);
    editor.combo_text = chance(80) ? Tzielwahl_edit_form::kEntries[pick(0, 6)] : "Sirene";
    test.time().dispatch([&] { editor.Button1Click(); });
    test.time().runUntil(test.time().now());
}

void Operator::settingsBox() {
    // A press and a release on one of the dialog's boxes, the dialog shown from the menu.
    test.time().dispatch([&] { test.main().Einstellungen1Click(); });
    CheckBox* box = one_of(test.einstellung->boxes());
    test.time().dispatch([&] { box->mousePress(); });
    test.time().dispatch([&] { box->mouseRelease(); });
    test.time().runUntil(test.time().now());
}

void Operator::settingsPrefix() {
    const std::vector<std::string> texts = {"12", "0", "", "ab", "9"};
    const std::string& text = one_of(texts);
    if (test.einstellung->vorkennung_feld.enabled && test.einstellung->fieldAccepts(text)) {
        test.time().dispatch([&] { test.einstellung->typeInField(text); });
    }
}

void Operator::saveSettingsDialog() {
    // The prefix's box ticked with an empty prefix: the dialog says so and switches it off.
    mayCause(Teinstellung::kPrefixMissing);
    test.time().dispatch([&] { test.einstellung->schliessen_buttonClick(); });
    test.time().runUntil(test.time().now());
}

TEST_F(RandomOperatorTest, EverySequenceEndsAtRest) {
    const unsigned sequences = fromEnvironment("MARREKSTAL_RANDOM_SEQUENCES", 300);
    const unsigned seed = fromEnvironment("MARREKSTAL_RANDOM_SEED", 7400);
    int total_weight = 0;
    for (const Action& action : kActions) {
        total_weight += action.weight;
    }
    std::uint64_t actions_done = 0;
    unsigned with_call = 0;
    unsigned with_message = 0;
    Ticks virtual_time = 0;
    for (unsigned s = 0; s < sequences; ++s) {
        std::mt19937 random(seed + s);
        Operator o{*this, random, {}};
        std::filesystem::remove(directory / "kavtal.ini");
        if (const std::string text = randomSettings(o); !text.empty()) {
            settingsFile(text);
        }
        console.reset();
        keyboard.clear();
        const Ticks began = loop.now();
        start();
        einstellung = std::make_unique<Teinstellung>(Teinstellung::Ports{
            (directory / "kavtal.ini").string(), messages, [this] { console->grundstellung(); }});
        loop.dispatch([&] { einstellung->FormCreate(); });
        loop.runUntil(loop.now());

        std::vector<const char*> done;
        const int length = o.pick(1, 40);
        for (int i = 0; i < length; ++i) {
            int roll = o.pick(1, total_weight);
            const Action* action = &kActions.front();
            for (const Action& a : kActions) {
                if ((roll -= a.weight) <= 0) {
                    action = &a;
                    break;
                }
            }
            done.push_back(action->what);
            action->run(o);
            loop.runUntil(loop.now() + msToTicks(o.one_of(kPauses)));
        }
        actions_done += static_cast<std::uint64_t>(length);

        // The longest the device takes from a release: a call, the wait, five seconds of tone or
        // clip, for each of fifty targets; far within ten minutes.
        runToRest(*console, loop, loop.now() + msToTicks(600'000));
        virtual_time += loop.now() - began;
        std::string trail;
        for (const char* what : done) {
            trail += std::string(trail.empty() ? "" : ", ") + what;
        }
        const std::string again = "sequence " + std::to_string(s) +
                                  " (MARREKSTAL_RANDOM_SEED=" + std::to_string(seed + s) +
                                  " MARREKSTAL_RANDOM_SEQUENCES=1)";
        std::vector<std::string> shown = errors.texts;
        shown.insert(shown.end(), messages.texts.begin(), messages.texts.end());
        const auto unexplained = std::find_if(shown.begin(), shown.end(), [&](const auto& text) {
            return o.causes.count(text) == 0;
        });
        if (unexplained != shown.end()) {
            ADD_FAILURE() << again << " showed a text that nothing it did can cause: \""
                          << *unexplained << "\"\nactions: " << trail;
            break;
        }
        if (!console->atRest()) {
            ADD_FAILURE() << again << " did not come to rest: window "
                          << (windowEnabled() ? "enabled" : "disabled") << ", AudioOut1 "
                          << (console->audioOut1()->Running() ? "running" : "closed")
                          << ", Doppelton_Out "
                          << (console->doppeltonOut().Running() ? "running" : "closed")
                          << ", timers warte " << console->warteTimer().enabled() << " doppelton "
                          << console->doppeltonTimer().enabled() << " zielalarm "
                          << console->zielalarmTimer().enabled() << " durchsage "
                          << console->durchsageTimer().enabled() << "\nactions: " << trail;
            break;
        }
        with_call += console->state().tonfolge[0] != 0 ? 1 : 0;
        with_message += errors.texts.empty() && messages.texts.empty() ? 0 : 1;
        errors.texts.clear();
        messages.texts.clear();
    }
    // The operator must reach the alarm sequence often, or the run proves little.
    EXPECT_GE(with_call * 5, sequences) << "fewer than one sequence in five sent a call";
    RecordProperty("sequences", static_cast<int>(sequences));
    RecordProperty("actions", static_cast<int>(actions_done));
    RecordProperty("virtual_seconds", static_cast<int>(virtual_time / msToTicks(1000)));
    std::printf(
        "random operator: %u sequences, %llu actions, %lld s of virtual time, %u with a call, "
        "%u with a message\n",
        sequences, static_cast<unsigned long long>(actions_done),
        static_cast<long long>(virtual_time / msToTicks(1000)), with_call, with_message);
}

}  // namespace
}  // namespace marrekstal::testing
