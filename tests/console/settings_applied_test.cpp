// SPDX-License-Identifier: GPL-3.0-or-later
// The settings loader seen through the power-on reset: each key of "Einstellung", sequences
// of loads, the device variants' panels, the target keys and a bad kind of signal.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "panel/control_names.h"
#include "runtime/whole_file.h"

namespace marrekstal::testing {
namespace {

// Runs the console over many settings files and compares what the panel shows, what the state and
// settings hold, and which errors and messages appear. A file goes in through settingsFile, then
// either start() builds the console on it or reload() puts an existing console through the
// power-on reset, so the tests can tell a first load from a later one. The helpers of
// SettingsAppliedTest turn the panel into short strings, and the tables of expected values are
// written in that same form. Two suites are driven by parameter tables: one takes single keys
// through a row of loads, the other sends a typed code after an odd first file.
constexpr const char* kMissing = "<missing>";
// The key name in the file's single-byte encoding, where the umlaut is the one byte FC. The UTF-8
// spelling has two bytes there and counts as a different key, which SchluesselInUtf8IsAnotherKey
// checks.
const std::string kSchluessel =
    "Schl\xFC"
    "ssel";  // as the file stores it

// A file in CR LF lines, as the original platform writes it.
std::string crlf(const std::vector<std::string>& lines) {
    // The last line gets its line end too, so two results can be joined without two entries
    // running into one.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Names the four colours the expected strings use. Any other colour comes back as its decimal
// parts, such as "255,128,0", so a failing comparison still tells which colour was there.
std::string colour(const Colour& c) {
    if (c == colours::blue)
        return "blue";
    if (c == colours::white)
        return "white";
    if (c == colours::yellow)
        return "yellow";
    if (c == colours::grey)
        return "grey";
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class SettingsAppliedTest : public ConsoleTest {
  public:
    // The observers of the key table read the panel through these.
    using ConsoleTest::control;
    using ConsoleTest::shown;

    // The power-on reset again, as a saved dialog calls it.
    void reload(const std::string& text) {
        // The file has to be written first, because grundstellung reads it while it runs. The
        // console is kept, so whatever a load leaves alone still has its value from the load
        // before.
        settingsFile(text);
        operate([&] { console->grundstellung(); });
    }

    // "all", "none" or the list of those shown, so a mixed group shows in the failure.
    std::string shownOf(const std::vector<std::string>& names) const {
        // Counts while it collects, and the count decides the answer: for Button1 to Button10 with
        // only 2 and 5 shown the result is "Button2 Button5". Zero is tested first, so an empty
        // list of names gives "none" and not "all".
        std::string list;
        int count = 0;
        for (const std::string& name : names) {
            if (shown(name)) {
                list += (list.empty() ? "" : " ") + name;
                ++count;
            }
        }
        if (count == 0)
            return "none";
        if (count == static_cast<int>(names.size()))
            return "all";
        return list;
    }
    // Builds control names from a prefix and numbers: "zielbutton_" with {1, 11} gives
    // "zielbutton_1" and "zielbutton_11". The result keeps the order of the numbers, and so does
    // the list shownOf makes of a mixed group.
    static std::vector<std::string> numbered(const char* prefix, std::vector<int> numbers) {
        std::vector<std::string> names;
        for (int n : numbers) names.push_back(prefix + std::to_string(n));
        return names;
    }
    // Button11 is left out on purpose of the group: it stays shown in the /100 variant, where
    // these ten are hidden, and would turn "none" into a mixed list.
    std::string keypad() const {
        return shownOf(numbered("Button", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
    // These eight target keys appear only with the /100 panel, when the digit keys are gone.
    // Together with the twelve of middleTargets they make up target keys 1 to 20.
    std::string keypadTargets() const {
        return shownOf(numbered("zielbutton_", {1, 2, 3, 4, 11, 12, 13, 14}));
    }
    // Bayern and R7400-200 both hide this group, so "none" alone does not tell which of the two
    // keys did it; the rows compare the model caption or the W key beside it.
    std::string middleTargets() const {
        return shownOf(numbered("zielbutton_", {5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}));
    }
    std::string bracket() const { return shownOf({"Panel9", "Panel10", "Panel11", "Panel12"}); }
    std::string plates() const { return shownOf({"blinddeckel1", "blinddeckel2"}); }
    // Caption, left edge and width in one string, as in "Alarmgeber R 7400/300 @385+177". The
    // position belongs to the check because the Bavarian look moves and widens the panel to
    // 336+225, and a later /100 caption leaves it there.
    std::string model() const {
        const Control& p = control("Panel8");
        return p.caption + " @" + std::to_string(p.left) + "+" + std::to_string(p.width);
    }
    // Caption, face colour and text colour, so "W/blue/white" is the standard key and
    // "K/yellow/grey" the Bavarian one. All three change together, and a half-applied look gives a
    // string that matches neither.
    std::string wKey() const {
        const Control& w = control("button_w");
        return w.caption + "/" + colour(w.face) + "/" + colour(w.text);
    }
    // A fitted key or its cover plate; both or neither would be a fault.
    std::string fitted(const std::string& key, const std::string& cover) const {
        // Key and cover share one place on the panel, so exactly one of them must be shown. Equal
        // visibility gets a text of its own, which no table of expected values contains, and so
        // fails the comparison.
        if (shown(key) == shown(cover))
            return "both or neither";
        return shown(key) ? "key" : "cover";
    }
    // The function keys and the key switch: which are uncovered.
    std::string uncovered() const {
        // Builds a list like "f:key w:key". Covered keys are left out, but a "both or neither"
        // state is listed, so a broken pair cannot pass as a covered key.
        std::string list;
        for (const char* letter : {"f", "p", "w", "a", "e"}) {
            const std::string state =
                fitted(std::string("button_") + letter, std::string("deckel_") + letter);
            if (state != "cover") {
                // Appended piece by piece: mingw's GCC 12 takes the one-expression form for an
                // overlapping copy (-Wrestrict) at -O3.
                list += list.empty() ? "" : " ";
                list += letter;
                list += ':';
                list += state;
            }
        }
        // The key switch has its own control names outside the button_ and deckel_ pattern, so it
        // is checked apart from the loop and comes last in the list.
        const std::string key_switch = fitted("schluessel_button", "deckel_schluessel");
        if (key_switch != "cover")
            list += " schluessel:" + key_switch;
        return list;
    }
};

// ---- Each key of "Einstellung" ------------------------------------------------------------

// The values of one key in a row of loads: the first through FormCreate, the others through
// grundstellung. "2", "yes" and the empty value are neither "0" nor "1".
const std::vector<std::string> kSequence = {"2", "0", "2", "1", "yes", kMissing, "1", "", "0"};

// One settings key with the way to observe its effect. The expected list runs parallel to
// kSequence: entry i is what observe must return after load i, so a change to kSequence means
// changing each row.
struct KeyRow {
    std::string key;
    std::vector<std::string> extra_lines;  // beside the key, in every load
    std::function<std::string(const SettingsAppliedTest&, const Tmain&)> observe;
    std::vector<std::string> expected;  // after each load of kSequence
};

// Four characters stop just before the FC byte of the key switch's name, so the printed text stays
// plain ASCII. The shorter key "ABC" is printed whole, as substr stops at the end of the string.
void PrintTo(const KeyRow& row, std::ostream* out) {
    *out << "key " << row.key.substr(0, 4);
}

class EinstellungKeyTest : public SettingsAppliedTest,
                           public ::testing::WithParamInterface<KeyRow> {};

// One console lives through all nine loads, and that is the point: an odd value is meant to keep
// what an earlier load set, which a fresh console could not show. For most keys "yes" after "1"
// still reads as 1, while the missing key that follows reads as "0".
TEST_P(EinstellungKeyTest, ZeroOneMissingAndOtherValuesInARowOfLoads) {
    const KeyRow& row = GetParam();
    // A row of the wrong length would read past the end of expected in the loop, so the test stops
    // here.
    ASSERT_EQ(row.expected.size(), kSequence.size());
    for (std::size_t i = 0; i < kSequence.size(); ++i) {
        std::vector<std::string> lines = {"[Einstellung]"};
        // A missing key has no line at all, while the empty value still writes "key=". The two
        // must stay apart: a missing key acts as "0", an empty one as an odd value.
        if (kSequence[i] != kMissing)
            lines.push_back(row.key + "=" + kSequence[i]);
        lines.insert(lines.end(), row.extra_lines.begin(), row.extra_lines.end());
        // Only the first load goes through the creation handler, on a console with nothing applied
        // yet. That is why the first entry of a row can differ from the third, though both load
        // "2": a fitted key starts as "key" and is "cover" after the "0" in between.
        if (i == 0) {
            settingsFile(crlf(lines));
            start();
        } else {
            reload(crlf(lines));
        }
        EXPECT_EQ(row.observe(*this, *console), row.expected[i])
            << row.key << " after load " << i << " with \"" << kSequence[i] << "\"";
    }
    EXPECT_TRUE(errors.texts.empty());
}

using Obs = std::function<std::string(const SettingsAppliedTest&, const Tmain&)>;
// Takes a pointer to the member and not a value, so the word is read anew from the console's state
// after each load.
Obs stateWord(std::int32_t ConsoleState::*field) {
    return [field](const SettingsAppliedTest&, const Tmain& m) {
        return std::to_string(m.state().*field);
    };
}
// Returns the text as stored, without conversion. An unset setting is therefore "" and differs
// from "0", which is what the first entry of kText relies on.
Obs settingText(std::string ProgramSettings::*field) {
    return [field](const SettingsAppliedTest&, const Tmain& m) { return m.settings().*field; };
}
// The tone system as the CCIR key names the device's two: "0" ZVEI, "1" CCIR.
Obs deviceToneFlag() {
    // Compares addresses, as the setting points to one of the fixed tone systems. Any third system
    // gives its name, so a failure says which one was chosen.
    return [](const SettingsAppliedTest&, const Tmain& m) {
        return m.settings().tonsystem == &kCcir   ? std::string("1")
               : m.settings().tonsystem == &kZvei ? std::string("0")
                                                  : std::string(m.settings().tonsystem->name);
    };
}
// The lambda copies both names, because it is kept in the parameter table and runs long after this
// function has returned.
Obs fitting(std::string key, std::string cover) {
    return
        [key, cover](const SettingsAppliedTest& t, const Tmain&) { return t.fitted(key, cover); };
}
// The common pattern of a number that starts at 0: "1" sets it, "0" and a missing key clear it,
// other values keep it. Read against kSequence, the fifth entry is 1 because "yes" follows "1",
// and the eighth is 1 because the empty value does.
const std::vector<std::string> kFlag = {"0", "0", "0", "1", "1", "0", "1", "1", "0"};
// Same as kFlag except for the first entry: the text has not been set by any load yet, and "2"
// does not set it.
const std::vector<std::string> kText = {"", "0", "0", "1", "1", "0", "1", "1", "0"};
// The same pattern for a key with a cover plate. It starts as "key" because the design look has
// the keys uncovered, and "2" changes nothing.
const std::vector<std::string> kFit = {"key",   "cover", "cover", "key",  "key",
                                       "cover", "key",   "key",   "cover"};

// The strings for the Bayern row, in the order its observer joins them: W key, middle targets,
// bracket, flag. Spacing and order must match that lambda exactly.
const std::string kStandard = "W/blue/white targets:all bracket:none bayern=0";
const std::string kBavarianKept = "K/yellow/grey targets:none bracket:all bayern=0";
const std::string kBavarian = "K/yellow/grey targets:none bracket:all bayern=1";
const std::string k300 = "Alarmgeber R 7400/300 @385+177 targets:all";
const std::string k200 = "Alarmgeber R 7400/200 @385+177 targets:none";
const std::string kKeypad = "keypad:all targets:none plates:none v100=0 Alarmgeber R 7400/300";
const std::string k100 = "keypad:none targets:all plates:all v100=1 Alarmgeber R 7400/100";
// "Unchanged" keeps the /100 panel; only the model caption went back at the load's start.
const std::string k100Kept = "keypad:none targets:all plates:all v100=1 Alarmgeber R 7400/300";

// Two rows depart from the common pattern through what they store. Weckruf is inverted: "1" gives
// ohne_weckruf 0, while "0" and a missing key give 1. Vorkennung goes from "3|42" to "5|42" when
// the key is missing, since leaving prefix mode resets the length but not the prefix.
INSTANTIATE_TEST_SUITE_P(
    Einstellung, EinstellungKeyTest,
    ::testing::Values(
        KeyRow{"ZielEditor", {}, stateWord(&ConsoleState::zieleditor), kFlag},
        KeyRow{"Update", {}, settingText(&ProgramSettings::update_aktiv), kText},
        // ZVEI holds from the start, so an odd first value leaves "0".
        KeyRow{"CCIR", {}, deviceToneFlag(), kFlag},
        KeyRow{"Warteschleife", {}, settingText(&ProgramSettings::warteschleife), kText},
        KeyRow{"Probe", {}, fitting("button_p", "deckel_p"), kFit},
        KeyRow{"Warnung", {}, fitting("button_w", "deckel_w"), kFit},
        KeyRow{"ABC", {}, fitting("button_a", "deckel_a"), kFit},
        // grundstellung clears ohne_weckruf before the load, so "other" leaves it 0.
        KeyRow{"Weckruf",
               {},
               stateWord(&ConsoleState::ohne_weckruf),
               {"0", "1", "0", "0", "0", "1", "0", "0", "1"}},
        KeyRow{kSchluessel, {}, fitting("schluessel_button", "deckel_schluessel"), kFit},
        KeyRow{"Durchsage", {}, stateWord(&ConsoleState::durchsage), kFlag},
        KeyRow{"Entwarnung", {}, fitting("button_e", "deckel_e"), kFit},
        // The look stays on "other"; the flag was cleared by grundstellung. "R7400-200" is not
        // read then, so the middle targets stay hidden.
        KeyRow{"Bayern",
               {"R7400-200=0"},
               [](const SettingsAppliedTest& t, const Tmain& m) {
                   // Joins look and flag in one string because they part ways: after "yes" the key
                   // is still a yellow K, but bayern is 0.
                   return t.wKey() + " targets:" + t.middleTargets() + " bracket:" + t.bracket() +
                          " bayern=" + std::to_string(m.state().bayern);
               },
               {kStandard, kStandard, kStandard, kBavarian, kBavarianKept, kStandard, kBavarian,
                kBavarianKept, kStandard}},
        // Panel8 starts every load as /300; the middle targets come back with the standard
        // look before "R7400-200" is read, so "other" shows /300 with its targets.
        KeyRow{"R7400-200",
               {},
               [](const SettingsAppliedTest& t, const Tmain&) {
                   return t.model() + " targets:" + t.middleTargets();
               },
               {k300, k300, k300, k200, k300, k300, k200, k300, k300}},
        // "0" keeps the prefix; "Kennung" is read only with "1". Five-digit entry holds from
        // the start, so an odd first value leaves 5.
        KeyRow{"Vorkennung",
               {"Kennung=42"},
               [](const SettingsAppliedTest&, const Tmain& m) {
                   // Entry length and prefix with a bar between them, so an empty prefix can be
                   // seen: "5|" means five digits and no prefix yet.
                   return std::to_string(m.settings().eingabe_laenge) + "|" + m.settings().kennung;
               },
               {"5|", "5|", "5|", "3|42", "3|42", "5|42", "3|42", "3|42", "5|42"}},
        KeyRow{"R7400-400",
               {},
               [](const SettingsAppliedTest& t, const Tmain&) {
                   return std::to_string(t.control("main").width);
               },
               {"1200", "601", "601", "1200", "1200", "601", "1200", "1200", "601"}},
        KeyRow{"R7400-100",
               {},
               [](const SettingsAppliedTest& t, const Tmain& m) {
                   // Puts the panel's shape and its caption side by side, since an odd value keeps
                   // the first and not the second.
                   return "keypad:" + t.keypad() + " targets:" + t.keypadTargets() +
                          " plates:" + t.plates() +
                          " v100=" + std::to_string(m.state().variante_100) + " " +
                          t.control("Panel8").caption;
               },
               {kKeypad, kKeypad, kKeypad, k100, k100Kept, kKeypad, k100, k100Kept, kKeypad}}),
    [](const ::testing::TestParamInfo<KeyRow>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name. "R7400-200"
        // becomes "R7400200", and the names must stay distinct after the other characters are
        // dropped. The cast is needed because isalnum is undefined for a negative char, which the
        // FC byte can be.
        std::string name;
        for (const char c : info.param.key) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        }
        return name;
    });

// ---- The device variants --------------------------------------------------------------

struct VariantRow {
    // Shown through SCOPED_TRACE, as all variants run in one test and a failure has to name its
    // row.
    const char* what;
    std::vector<std::string> lines;  // of "Einstellung"
    // In the form model() returns: caption, left edge and width.
    std::string model;
    int window;
    // In the forms of the helpers with the matching names. The rows fill these by position, and
    // seven strings in a row would compile in any order, so a new field must be added at the same
    // place in each row.
    std::string keypad, keypad_targets, middle_targets, plates, bracket, w_key, uncovered;
    std::int32_t bayern, variante_100;
};

// Checks whole panels where the key table checks one key at a time, so combinations count here.
// With Bayern=1 the W key is uncovered even with Warnung=0, and R7400-100=1 on top of it changes
// keypad, plates and caption but keeps the Bavarian bracket, K key and panel position.
TEST_F(SettingsAppliedTest, EachVariantShapesThePanel) {
    const std::vector<VariantRow> rows = {
        {"/300",
         {},
         "Alarmgeber R 7400/300 @385+177",
         601,
         "all",
         "none",
         "all",
         "none",
         "none",
         "W/blue/white",
         "f:key",
         0,
         0},
        {"/300 with /400 and every key fitted",
         {"R7400-400=1", "Probe=1", "Warnung=1", "ABC=1", "Entwarnung=1", kSchluessel + "=1"},
         "Alarmgeber R 7400/300 @385+177",
         1200,
         "all",
         "none",
         "all",
         "none",
         "none",
         "W/blue/white",
         "f:key p:key w:key a:key e:key schluessel:key",
         0,
         0},
        {"/200",
         {"R7400-200=1"},
         "Alarmgeber R 7400/200 @385+177",
         601,
         "all",
         "none",
         "none",
         "none",
         "none",
         "W/blue/white",
         "f:key",
         0,
         0},
        {"/200/B4/H: the K key even with Warnung 0",
         {"Bayern=1", "Warnung=0", "R7400-400=1"},
         "Alarmgeber R 7400/200/B4/H @336+225",
         1200,
         "all",
         "none",
         "none",
         "none",
         "all",
         "K/yellow/grey",
         "f:key w:key",
         1,
         0},
        {"/200/B4/H ignores R7400-200",
         {"Bayern=1", "R7400-200=1"},
         "Alarmgeber R 7400/200/B4/H @336+225",
         601,
         "all",
         "none",
         "none",
         "none",
         "all",
         "K/yellow/grey",
         "f:key w:key",
         1,
         0},
        {"/100",
         {"R7400-100=1", "ABC=1"},
         "Alarmgeber R 7400/100 @385+177",
         601,
         "none",
         "all",
         "all",
         "all",
         "none",
         "W/blue/white",
         "f:key a:key",
         0,
         1},
        {"/100 over Bavarian, by hand",
         {"Bayern=1", "R7400-100=1"},
         "Alarmgeber R 7400/100 @336+225",
         601,
         "none",
         "all",
         "none",
         "all",
         "all",
         "K/yellow/grey",
         "f:key w:key",
         1,
         1},
    };
    for (const VariantRow& row : rows) {
        std::vector<std::string> lines = {"[Einstellung]"};
        lines.insert(lines.end(), row.lines.begin(), row.lines.end());
        settingsFile(crlf(lines));
        // Each row goes through the creation handler and not through reload, so its file is a
        // first load.
        Tmain& main = start();
        SCOPED_TRACE(row.what);
        EXPECT_EQ(model(), row.model);
        EXPECT_EQ(control("main").width, row.window);
        EXPECT_EQ(keypad(), row.keypad);
        EXPECT_TRUE(shown("Button11")) << "the clear key stays in every variant";
        EXPECT_EQ(keypadTargets(), row.keypad_targets);
        EXPECT_EQ(middleTargets(), row.middle_targets);
        EXPECT_EQ(plates(), row.plates);
        EXPECT_EQ(bracket(), row.bracket);
        EXPECT_EQ(wKey(), row.w_key);
        EXPECT_EQ(uncovered(), row.uncovered);
        EXPECT_EQ(main.state().bayern, row.bayern);
        EXPECT_EQ(main.state().variante_100, row.variante_100);
        EXPECT_TRUE(shown("Panel13")) << "the window's width alone hides the extension";
        EXPECT_TRUE(errors.texts.empty());
    }
}

// An odd value changes nothing, and on a first load that leaves the panel as designed: every cover
// off and the window 1200 wide. A missing key acts as "0" instead, so the same console without a
// file is 601 wide and has only the F key.
TEST_F(SettingsAppliedTest, BeforeAnyGoodValueTheDesignLookStays) {
    settingsFile(
        crlf({"[Einstellung]", "Probe=2", "Warnung=2", "ABC=2", "Entwarnung=2", kSchluessel + "=2",
              "Bayern=2", "R7400-400=2", "R7400-100=2", "Vorkennung=2"}));
    Tmain& main = start();
    EXPECT_EQ(uncovered(), "f:key p:key w:key a:key e:key schluessel:key");
    EXPECT_EQ(control("main").width, 1200);
    EXPECT_EQ(wKey(), "W/blue/white");
    EXPECT_EQ(middleTargets(), "all");
    EXPECT_EQ(keypadTargets(), "none");
    EXPECT_EQ(keypad(), "all");
    EXPECT_EQ(main.settings().eingabe_laenge, 5) << "five-digit entry holds from the start";
    EXPECT_EQ(main.settings().tonsystem, &kZvei);
}

TEST_F(SettingsAppliedTest, WithoutSettingsFileTheBaseModelWithOnlyTheFKey) {
    Tmain& main = start();
    EXPECT_EQ(model(), "Alarmgeber R 7400/300 @385+177");
    EXPECT_EQ(control("main").width, 601);
    EXPECT_EQ(uncovered(), "f:key");
    EXPECT_EQ(keypad(), "all");
    EXPECT_EQ(middleTargets(), "all");
    EXPECT_EQ(keypadTargets(), "none");
    EXPECT_EQ(plates(), "none");
    EXPECT_EQ(bracket(), "none");
    const ConsoleState& s = main.state();
    const ProgramSettings& p = main.settings();
    EXPECT_EQ(p.tonsystem, &kZvei);
    EXPECT_EQ(p.update_aktiv, "0");
    EXPECT_EQ(p.warteschleife, "0");
    EXPECT_EQ(p.eingabe_laenge, 5);
    EXPECT_EQ(p.kennung, "");
    // The flag is the reverse of the key: a missing Weckruf counts as "0", which sets it to 1.
    EXPECT_EQ(s.ohne_weckruf, 1);
    EXPECT_EQ(s.durchsage, 0);
    EXPECT_EQ(s.zieleditor, 0);
    // Target keys are numbered from 1, and both arrays are indexed by that number. A missing
    // target is the code "0", not an empty string.
    for (int n = 1; n <= 50; ++n) {
        EXPECT_EQ(s.ziel_code[n], "0") << n;
        EXPECT_EQ(s.ziel_art[n], 0) << n;
        EXPECT_EQ(control("zielbutton_" + std::to_string(n)).caption, "") << n;
    }
    EXPECT_TRUE(windowEnabled());
    EXPECT_TRUE(errors.texts.empty());
    // Loading only reads: a missing file is not created with defaults.
    EXPECT_FALSE(std::filesystem::exists(directory / "kavtal.ini"));
}

TEST_F(SettingsAppliedTest, NamesInOtherLetterCaseAndLineEndsOfEveryKind) {
    // One file with several liberties at once: LF, CR LF and a lone CR as line ends, spaces around
    // the equals sign and after a value, a quoted value. FC and DC are the small and capital
    // umlaut, so the two spellings are the same key given twice, and the first value, 1, wins.
    settingsFile(
        "[einstellung]\nPROBE=1\r\nschl\xFCssel=1\rSCHL\xDCSSEL=0\n"
        "r7400-400 = 1 \r\nvorkennung=1\r\nKENNUNG=\"07\"\r\n[kavtal]\nZIEL1=12345\r\n"
        "klartext1=Fw\xFC\r\n");
    Tmain& main = start();
    EXPECT_EQ(uncovered(), "f:key p:key schluessel:key") << "the first Schl\xC3\xBCssel counts";
    EXPECT_EQ(control("main").width, 1200);
    EXPECT_EQ(main.settings().eingabe_laenge, 3);
    // The quotes are gone but the leading zero stays, as the prefix is kept as text.
    EXPECT_EQ(main.settings().kennung, "07");
    EXPECT_EQ(main.state().ziel_code[1], "12345");
    // The file's single byte FC reaches the caption as the two UTF-8 bytes C3 BC.
    EXPECT_EQ(control("zielbutton_1").caption, "Fw\xC3\xBC");
}

TEST_F(SettingsAppliedTest, PrefixModeWithoutKennungTakesZero) {
    settingsFile(crlf({"[Einstellung]", "Vorkennung=1"}));
    Tmain& main = start();
    EXPECT_EQ(main.settings().eingabe_laenge, 3);
    // Prefix mode without a prefix in the file does not leave the setting empty: it gets the
    // default "0".
    EXPECT_EQ(main.settings().kennung, "0");
    reload(crlf({"[Einstellung]", "Vorkennung=1", "Kennung=123"}));
    EXPECT_EQ(main.settings().kennung, "123") << "another length is taken unchanged";
}

TEST_F(SettingsAppliedTest, SchluesselInUtf8IsAnotherKey) {
    // The loader looks for the byte FC, finds no such key and treats the key switch as missing,
    // hence the cover.
    settingsFile(crlf({"[Einstellung]", "Schl\xC3\xBCssel=1"}));
    start();
    EXPECT_EQ(fitted("schluessel_button", "deckel_schluessel"), "cover");
}

// ---- The target keys ------------------------------------------------------------------

TEST_F(SettingsAppliedTest, TargetEntriesAreStoredAsRead) {
    // The loader converts a kind but does not check its range or the length of a code. "+4" and
    // "007" are whole numbers and give 4 and 7. Ziel7 comes without Doppel and Klartext, which is
    // no error.
    settingsFile(crlf({"[KavTal]", "Ziel1=12345", "Doppel1=1", "Klartext1=FW1", "Ziel2=1234",
                       "Doppel2=9", "Klartext2=zu lang", "Doppel3=-1", "Doppel4=+4", "Doppel5=007",
                       "Ziel50=54321", "Doppel50=-2147483648", "Klartext50=E", "Ziel7=99999"}));
    Tmain& main = start();
    const ConsoleState& s = main.state();
    EXPECT_EQ(s.ziel_code[1], "12345");
    EXPECT_EQ(s.ziel_art[1], 1);
    EXPECT_EQ(control("zielbutton_1").caption, "FW1");
    EXPECT_EQ(s.ziel_code[2], "1234") << "another length is stored unchanged";
    EXPECT_EQ(s.ziel_art[2], 9) << "a kind outside 0 to 6 is stored unchanged";
    EXPECT_EQ(control("zielbutton_2").caption, "zu lang");
    EXPECT_EQ(s.ziel_art[3], -1);
    EXPECT_EQ(s.ziel_art[4], 4);
    EXPECT_EQ(s.ziel_art[5], 7);
    EXPECT_EQ(s.ziel_code[50], "54321");
    // The smallest 32-bit value still converts; 99999999999 in the next test is too large and is
    // refused.
    EXPECT_EQ(s.ziel_art[50], INT32_MIN);
    EXPECT_EQ(control("zielbutton_50").caption, "E");
    EXPECT_EQ(s.ziel_code[7], "99999");
    EXPECT_EQ(control("zielbutton_7").caption, "") << "a missing Klartext is an empty caption";
    EXPECT_EQ(s.ziel_code[8], "0");
    EXPECT_TRUE(errors.texts.empty());
}

// A "Doppel" that is no whole number stops the load at its entry; the reset still ends idle
// and the error goes to the top-level handler.
TEST_F(SettingsAppliedTest, BadDoppelStopsTheLoadAtItsEntry) {
    // Builds 50 complete entries in which only the third kind can differ. With "222" entry 3 has
    // the code 22203 and entry 12 the code 22212: the filled-up zero keeps the codes at five
    // digits, and the digits tell afterwards which file and entry a value came from.
    const auto targets = [](const char* code, const char* kind, const char* caption,
                            const std::string& bad) {
        std::vector<std::string> lines = {"[KavTal]"};
        for (int n = 1; n <= 50; ++n) {
            const std::string k = std::to_string(n);
            lines.push_back("Ziel" + k + "=" + code + (n < 10 ? "0" : "") + k);
            lines.push_back("Doppel" + k + "=" + (n == 3 ? bad : kind));
            lines.push_back("Klartext" + k + "=" + caption + k);
        }
        return lines;
    };
    struct Bad {
        std::string value;
        std::string shown_as;
    };
    // Different ways to be no whole number: nothing at all, trailing letters, a fraction, too
    // large for 32 bits, no digits, a bare sign, hexadecimal. The last is a single FC byte, which
    // the error text shows in UTF-8. An empty value is refused although a missing Doppel counts as
    // 0.
    for (const Bad& bad : std::vector<Bad>{{"", ""},
                                           {"5x", "5x"},
                                           {"1.0", "1.0"},
                                           {"99999999999", "99999999999"},
                                           {"x", "x"},
                                           {"-", "-"},
                                           {"0x10", "0x10"},
                                           {"\xFC", "\xC3\xBC"}}) {
        SCOPED_TRACE("Doppel3=" + bad.value);
        // The first file gives each setting a value the second would change, so what is left over
        // afterwards can be told from what was loaded.
        std::vector<std::string> good = targets("111", "2", "A", "2");
        for (const char* line : {"[Einstellung]", "Probe=1", "CCIR=1", "R7400-400=1",
                                 "Vorkennung=1", "Kennung=12", "Durchsage=1"}) {
            good.push_back(line);
        }
        settingsFile(crlf(good));
        Tmain& main = start();
        ASSERT_TRUE(errors.texts.empty());

        std::vector<std::string> next = targets("222", "4", "B", bad.value);
        for (const char* line :
             {"[Einstellung]", "Probe=0", "CCIR=0", "R7400-400=0", "Vorkennung=0", "Durchsage=0"}) {
            next.push_back(line);
        }
        // A call that the reset interrupts: a program chosen, lamps lit, window disabled.
        keys("345 P");
        ASSERT_EQ(main.state().doppelton_programm, 2);
        // Lamp and window are set by hand, so that the checks below can only pass if the reset
        // itself put the lamp out and enabled the window again.
        TmainTestSeam::panel(main).setLamp(lamps::senden, true);
        TmainTestSeam::panel(main).setEnabled("main", false);
        reload(crlf(next));

        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_EQ(errors.texts[0], "'" + bad.shown_as + "' ist kein g\xC3\xBCltiger Integerwert");
        const ConsoleState& s = main.state();
        EXPECT_EQ(s.ziel_code[1], "22201");
        EXPECT_EQ(s.ziel_art[2], 4);
        EXPECT_EQ(control("zielbutton_2").caption, "B2");
        // Each entry is read in the order code, kind, caption. Entry 3 therefore has its new code
        // 22203 with the old kind 2 and the old caption A3, and from entry 4 on all is as in the
        // first file.
        EXPECT_EQ(s.ziel_code[3], "22203") << "read before the bad kind";
        EXPECT_EQ(s.ziel_art[3], 2) << "the previous kind stays";
        EXPECT_EQ(control("zielbutton_3").caption, "A3");
        EXPECT_EQ(s.ziel_code[4], "11104");
        EXPECT_EQ(s.ziel_art[50], 2);
        EXPECT_EQ(control("zielbutton_50").caption, "A50");
        // Nothing of "Einstellung" was applied.
        EXPECT_EQ(fitted("button_p", "deckel_p"), "key");
        // The second file asks for CCIR=0, which would mean ZVEI. CCIR is still set because the
        // targets are loaded before the keys of "Einstellung", and the load never got that far.
        EXPECT_EQ(main.settings().tonsystem, &kCcir);
        EXPECT_EQ(control("main").width, 1200);
        EXPECT_EQ(main.settings().eingabe_laenge, 3);
        EXPECT_EQ(s.durchsage, 1);
        // The reset's own steps ran: the console is idle and usable.
        EXPECT_TRUE(windowEnabled());
        EXPECT_FALSE(shown("sendenan"));
        EXPECT_EQ(s.doppelton_programm, 0);
        EXPECT_EQ(s.funktionstaste[4], "e");
        EXPECT_FALSE(main.warteTimer().enabled());

        // The next bad value starts over: the check after its first load needs an empty error
        // list, and the old console must be gone so that nothing is carried over.
        errors.texts.clear();
        console.reset();
    }
}

// With no earlier load to fall back on, the state after the stop is the one the console was built
// with. The caption and the function key letters are there all the same, so the error does not cut
// off the rest of the creation handler.
TEST_F(SettingsAppliedTest, BadDoppelAtStartStillGivesACaptionedIdleConsole) {
    settingsFile(crlf({"[KavTal]", "Ziel1=12345", "Doppel1=F"}));
    Tmain& main = start();
    ASSERT_EQ(errors.texts, std::vector<std::string>{"'F' ist kein g\xC3\xBCltiger Integerwert"});
    EXPECT_EQ(control("main").caption, "Marrekstal Simulator - v2.7");
    EXPECT_EQ(main.state().ziel_code[1], "12345");
    EXPECT_TRUE(windowEnabled());
    EXPECT_EQ(main.state().funktionstaste[0], "f");
    EXPECT_EQ(uncovered(), "f:key p:key w:key a:key e:key schluessel:key")
        << "nothing of Einstellung applied: the design look";
    EXPECT_EQ(main.settings().eingabe_laenge, 5) << "five-digit entry holds from the start";
}

// The serial alarm puts "0" into the codes it sent; the next load brings them back, and takes
// every other target as the file now has it.
TEST_F(SettingsAppliedTest, EveryLoadRewritesAllTargets) {
    settingsFile(crlf({"[KavTal]", "Ziel5=12345", "Doppel5=1", "Klartext5=x", "Ziel6=77777"}));
    Tmain& main = start();
    keys("z5 alarm");
    // runWhile goes on as long as the condition holds, up to two seconds of virtual time. The
    // assertion tells the two ends apart: the code must have become "0" before the limit was
    // reached.
    ASSERT_TRUE(loop.runWhile([&] { return main.state().ziel_code[5] != "0"; },
                              loop.now() + msToTicks(2000)))
        << "the serial alarm marks the key sent";
    ASSERT_EQ(main.state().ziel_code[6], "77777");
    ASSERT_EQ(control("zielbutton_5").caption, "x");
    settingsFile(crlf({"[KavTal]", "Ziel5=12345", "Doppel5=6", "Klartext5=ENTW"}));
    // Calls the loader alone and not the whole reset, which shows that the load itself rewrites
    // the codes.
    operate([&] { TmainTestSeam::einstellungen_laden(main); });
    EXPECT_EQ(main.state().ziel_code[5], "12345");
    EXPECT_EQ(main.state().ziel_art[5], 6);
    // The second file has no Ziel6, so the key goes back to "0" and does not keep 77777.
    EXPECT_EQ(main.state().ziel_code[6], "0");
    EXPECT_EQ(control("zielbutton_5").caption, "ENTW");
}

TEST_F(SettingsAppliedTest, UnreachableSettingsFileReadsAsMissing) {
    // The program's "directory" is a regular file: nothing can be read, nothing is an error.
    const std::filesystem::path not_a_folder = directory / "programm";
    // The stream is a temporary and closes at the end of the statement, so the file exists before
    // the console is built.
    std::ofstream(not_a_folder) << "x";
    // Built by hand in place of start(), because the settings path must lead through a regular
    // file. The creation handler then has to be called here too.
    console = std::make_unique<Tmain>(
        ConsolePorts{loop, sound, messages, (not_a_folder / "kavtal.ini").string()});
    operate([&] { console->FormCreate(); });
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(control("main").width, 601);
    EXPECT_EQ(console->settings().eingabe_laenge, 5);
}

// A kavtal.ini that is no regular file, or too large, gives the console of a missing file and
// blocks nothing, and says so once at each load.
TEST_F(SettingsAppliedTest, OddFilesAsKavtalIniGiveTheDefaults) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev are POSIX's; the Windows side refuses a folder and a device "
                    "in its own test";
#else
    const std::filesystem::path ini = directory / "kavtal.ini";
    // The literal is split after \x9F because a hex escape takes in all hex digits that follow,
    // and the "e" of "er" would count as one.
    const std::string too_large =
        "kavtal.ini ist gr\xC3\xB6\xC3\x9F"
        "er als 16 MiB und wird nicht gelesen: " +
        ini.string();
    const std::string not_regular =
        "kavtal.ini ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen: " + ini.string();
    struct Row {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> messages;
    };
    const std::vector<Row> rows = {
        {"a link to /dev/zero",
         [&] { std::filesystem::create_symlink("/dev/zero", ini); },
         {not_regular}},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); }, {not_regular}},
        {"a directory", [&] { std::filesystem::create_directory(ini); }, {not_regular}},
        {"too large",
         [&] {
             // The file begins with a valid setting that would make the window 1200 wide. The
             // width of 601 further down therefore proves that an oversized file is ignored as a
             // whole and not read up to the limit.
             settingsFile("[Einstellung]\nR7400-400=1\n");
             // One byte above the limit is the smallest size that must be refused. Growing the
             // file this way fills the rest with zero bytes without writing them out here.
             std::filesystem::resize_file(ini, kMaxReadBytes + 1);
         },
         {too_large}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The previous row may have left a directory, which remove_all takes away as well. For the
        // symbolic link it removes the link and not its target.
        std::filesystem::remove_all(ini);
        row.make();
        Tmain& main = start();
        // Lets whatever is due at the present virtual time run before the messages are compared.
        loop.runUntil(loop.now());
        EXPECT_EQ(messages.texts, row.messages);
        EXPECT_TRUE(errors.texts.empty());
        EXPECT_EQ(control("main").width, 601);
        EXPECT_EQ(uncovered(), "f:key");
        keys("12345");
        EXPECT_EQ(control("alarmnummer").caption, "12345");
        operate([&] { main.grundstellung(); });
        loop.runUntil(loop.now());
        // The list still holds the message of the start, so with one message for each load there
        // must be two after the reset.
        EXPECT_EQ(messages.texts.size(), 2 * row.messages.size()) << "once at each load";
        messages.texts.clear();
        console.reset();
    }
#endif
}

// Whatever the file holds at start, the operator can type a code and send it; a bad kind of
// signal says so once.
struct FirstFileRow {
    // The file's exact bytes. A std::string is needed because some rows contain a NUL byte, at
    // which a C string would end.
    std::string file;
    std::string message;  // empty: none
};

// PrintToString escapes line ends and NUL bytes, so the whole file appears on one line of the
// output.
void PrintTo(const FirstFileRow& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.file);
}

class FirstFileTest : public SettingsAppliedTest,
                      public ::testing::WithParamInterface<FirstFileRow> {};

// Compares the error list as a whole, so a second report of the same bad value would fail as well.
// The code is typed with five digits in each row, which works only while prefix mode is off,
// including the rows whose Vorkennung comes with a bad kind or an odd value.
TEST_P(FirstFileTest, LeavesAConsoleThatSendsATypedCode) {
    settingsFile(GetParam().file);
    Tmain& main = start();
    const std::string& message = GetParam().message;
    EXPECT_EQ(errors.texts,
              message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    keys("12345 alarm");
    EXPECT_EQ(control("alarmnummer").caption, "12345");
    EXPECT_FALSE(windowEnabled()) << "the call is on its way";
    // Stops at rest or after 60 seconds of virtual time, whichever comes first, so a console that
    // hangs ends in a failed check on the next line and not in an endless loop.
    loop.runWhile([&] { return !main.atRest(); }, loop.now() + msToTicks(60'000));
    EXPECT_TRUE(main.atRest());
    EXPECT_EQ(device("AudioOut1").opens(), 1);
    // Starts filled with zeros, since the whole array is compared and slots the plan does not
    // write must match too.
    std::array<std::int32_t, kToneSlots> zvei{};
    buildTonePlan(toneIndices("12345"), kZvei, zvei);
    EXPECT_EQ(main.state().tonfolge, zvei) << "a ZVEI call of the typed code";
}

using namespace std::string_literals;
const std::string kBadKind = "'abc' ist kein g\xC3\xBCltiger Integerwert";

// Where the sections stand in the file does not matter: the row with CCIR=1 ahead of a bad
// Doppel50 still expects a ZVEI call, as the targets are loaded first. Rows with a NUL byte need
// the s suffix, which keeps the bytes after it; "1\0" is then two characters long and not the
// value "1".
INSTANTIATE_TEST_SUITE_P(
    BadValues, FirstFileTest,
    ::testing::Values(
        FirstFileRow{"[KavTal]\nZiel1=11111\nDoppel1=abc\n", kBadKind},
        FirstFileRow{"[KavTal]\nDoppel24=3\nDoppel25=abc\n[Einstellung]\nVorkennung=1\n"
                     "Kennung=12\n",
                     kBadKind},
        FirstFileRow{"[Einstellung]\nCCIR=1\n[KavTal]\nDoppel50=abc\n", kBadKind},
        FirstFileRow{"[KavTal]\nDoppel1=99999999999\n",
                     "'99999999999' ist kein g\xC3\xBCltiger Integerwert"},
        FirstFileRow{"[KavTal]\nDoppel1=4\0x\n"s, "'4\0x' ist kein g\xC3\xBCltiger Integerwert"s},
        FirstFileRow{"[Einstellung]\nVorkennung=1\0\nKennung=12\n"s, ""},
        FirstFileRow{"[Einstellung]\nVorkennung=2\n", ""},
        FirstFileRow{"[Einstellung]\nVorkennung=ja\nKennung=12\n", ""},
        FirstFileRow{"[Einstellung]\nVorkennung=01\n", ""},
        FirstFileRow{"[Einstellung]\nCCIR=2\n", ""}, FirstFileRow{"[Einstellung]\nCCIR=\n", ""},
        FirstFileRow{"[Einstellung]\nR7400-400=1x\n", ""},
        FirstFileRow{"[Einstellung]\nCCIR=1\nTonsystem=ZVEI 2\n", ""}),
    // Each row named by its file's letters and digits: a name with brackets or line ends
    // would not pass as one entry of ctest's list of tests.
    [](const ::testing::TestParamInfo<FirstFileRow>& info) {
        // The index comes first and keeps names apart when two files reduce to the same letters;
        // it also means name.back() never meets an empty string. A run of other characters gives
        // one underscore, so the first row becomes "0_KavTal_Ziel1_11111_Doppel1_abc_".
        std::string name = std::to_string(info.index);
        for (const char c : info.param.file) {
            const bool letter = std::isalnum(static_cast<unsigned char>(c)) != 0;
            if (letter || name.back() != '_') {
                name += letter ? c : '_';
            }
        }
        return name;
    });

// A Tonsystem the program does not know is told once the load is done, in the operator's own
// message box; the console sends ZVEI, at the first load and at every later one.
TEST_F(SettingsAppliedTest, AnUnknownTonsystemIsToldAndTheConsoleSendsZvei) {
    // Tonsystem outranks CCIR even when its value is unknown: CCIR=1 alone would select CCIR, yet
    // ZVEI is expected.
    settingsFile("[Einstellung]\nCCIR=1\nTonsystem=ZVEI 2\n");
    Tmain& main = start();
    loop.runFor(10);
    EXPECT_EQ(messages.texts, std::vector<std::string>{unknownToneSystemMessage("ZVEI 2")});
    EXPECT_EQ(main.settings().tonsystem, &kZvei);
    // A known system in between makes the next check count. With EEA set, an unknown name must
    // actively go back to ZVEI, unlike an odd CCIR value, which keeps what was there.
    reload("[Einstellung]\nTonsystem=EEA\n");
    EXPECT_EQ(main.settings().tonsystem, findToneSystem("EEA"));
    reload("[Einstellung]\nTonsystem=EEA-2\n");
    loop.runFor(10);
    EXPECT_EQ(main.settings().tonsystem, &kZvei);
    // One message for each of the two loads with an unknown name, and none for EEA.
    EXPECT_EQ(messages.texts.size(), 2u);
    EXPECT_TRUE(errors.texts.empty());
}

}  // namespace
}  // namespace marrekstal::testing
