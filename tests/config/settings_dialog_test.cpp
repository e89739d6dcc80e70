// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

namespace fs = std::filesystem;

// Records every look change the view would repaint for, in order.
struct LookRecorder : SettingsDialogObserver {
    // An entry reads "name+" for a ticked box and "name-" for a clear one, with "(grau)" added
    // while it is disabled. A box that is merely enabled or disabled is entered too, with its tick
    // as it stands.
    std::vector<std::string> changes;
    // Counted rather than kept as a flag, so that a second show() of a dialog already visible can
    // be told from the first.
    int shown_count = 0, hidden_count = 0;
    void boxChanged(const CheckBox& b) override {
        changes.push_back(b.name() + (b.checked() ? "+" : "-") + (b.enabled() ? "" : "(grau)"));
    }
    // Fields are entered as "name=text", in the same list as the boxes, so the order between the
    // two kinds is kept.
    void fieldChanged(const EditField& f) override {
        changes.push_back(f.name + "=" + f.text + (f.enabled ? "" : "(grau)"));
    }
    void shown() override { ++shown_count; }
    void hidden() override { ++hidden_count; }
};

// Fixture for tests that run the settings dialog on a real file. created() writes the file if one
// is given, builds the dialog and lets it read; the tests then click boxes, save with
// schliessen_buttonClick() and compare the bytes on disk. The helpers below use the dialog pointer
// unchecked, so created() has to be called before them.
class SettingsDialogTest : public ::testing::Test {
  protected:
    // Binary mode keeps the line ends and the single-byte umlauts just as given; the temporary
    // stream is closed at the end of the statement, before anything reads the file.
    void put(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string content() const { return readFile(path).value_or("<missing>"); }

    Teinstellung& created(const std::string& file = "<none>") {
        if (file != "<none>") {
            put(file);
        }
        dialog = std::make_unique<Teinstellung>(
            Teinstellung::Ports{path, messages, [this] { ++resets; }});
        // Loading is a step of its own after construction: this call reads the file and brings the
        // boxes and the prefix field into line with it.
        dialog->FormCreate();
        return *dialog;
    }

    // The ticked boxes, by caption-free name.
    std::set<std::string> ticked() const {
        std::set<std::string> names;
        for (const CheckBox* b : dialog->boxes()) {
            if (b->checked())
                names.insert(b->name());
        }
        return names;
    }
    // Goes by the enabled state alone. A box can be in this set and in ticked() at once, as the
    // warning is under the Bavarian model.
    std::set<std::string> greyed() const {
        std::set<std::string> names;
        for (const CheckBox* b : dialog->boxes()) {
            if (!b->enabled())
                names.insert(b->name());
        }
        return names;
    }
    // Both halves are needed: a clear box is ticked by the press, a ticked one is cleared by the
    // release. On a disabled box neither does anything.
    static void click(CheckBox& b) {
        b.mousePress();
        b.mouseRelease();
    }

    // The order matters: the paths are made from the folder, and the dialog, declared last, is
    // destroyed before the messages and the counter it was given.
    testing::TempFolder folder{"dialog"};
    const fs::path directory = folder.path();
    const std::string path = (directory / "kavtal.ini").string();
    RecordingErrorSink messages;
    int resets = 0;
    std::unique_ptr<Teinstellung> dialog;
};

// The section as the dialog writes it, every key "0" but those given.
std::string written(const std::map<std::string, std::string>& on, bool kennung = false,
                    const std::string& kennung_value = "") {
    std::string text = "[Einstellung]\r\n";
    // This is the order in which the dialog saves its keys, and the tests for a save broken off
    // midway depend on it. The umlaut in the key is the single byte FC, as it stands in the file.
    for (const char* key :
         {"Bayern", "Probe", "Warnung", "ABC", "Weckruf", "Warteschleife", "Schl\xFCssel",
          "Durchsage", "Entwarnung", "R7400-200", "Update", "CCIR", "Vorkennung", "Kennung",
          "R7400-400", "R7400-100", "ZielEditor"}) {
        const std::string k = key;
        // Kennung holds text, not 0 or 1, and its line is missing altogether when no prefix is
        // saved. Of the 17 keys listed, 16 are then written.
        if (k == "Kennung") {
            if (kennung)
                text += "Kennung=" + kennung_value + "\r\n";
            continue;
        }
        // Tests name this key in plain ASCII, "Schluessel", and it is turned into the spelling of
        // the file here.
        const auto it = on.find(k == "Schl\xFCssel" ? "Schluessel" : k);
        text += k + "=" + (it == on.end() ? "0" : it->second) + "\r\n";
    }
    return text;
}

// ---- The check box -----------------------------------------------------------------------

TEST(CheckBox, TicksOnPressClearsOnReleaseAndReportsOnlyRealChanges) {
    CheckBox box("b", "B", {0, 0, 10, 10});
    // Stores the tick as it is at the moment of each call, so the length counts the events and the
    // values show that the box had already changed when its handler ran.
    std::vector<bool> changes;
    box.onChange([&] { changes.push_back(box.checked()); });

    box.mousePress();
    EXPECT_TRUE(box.checked()) << "a clear box is ticked as the button goes down";
    box.mouseRelease();
    EXPECT_TRUE(box.checked()) << "and its release changes nothing more";
    box.mousePress();
    EXPECT_TRUE(box.checked()) << "a press on a ticked box changes nothing";
    box.mouseRelease();
    EXPECT_FALSE(box.checked()) << "its release clears it";
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    box.setChecked(false);  // already clear: no event
    box.setChecked(true);   // by program: an event as by the user
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // A disabled box ignores the mouse, also a release after a press it took while enabled.
    box.mousePress();
    // Disabling between press and release must drop the press. If it were kept, the release after
    // the box is enabled again would clear the tick.
    box.setEnabled(false);
    box.mouseRelease();
    box.mousePress();
    EXPECT_TRUE(box.checked()) << "its tick stays";
    box.setEnabled(true);
    box.mouseRelease();  // the press went to a disabled box: nothing to finish
    EXPECT_TRUE(box.checked());
    // Still the three events from above: enabling and disabling do not change the tick and are not
    // reported to this handler.
    EXPECT_EQ(changes.size(), 3u);
}

// ---- The interlocks ----------------------------------------------------------------------

struct InterlockCase {
    // Tells the reader of the table what a row is about. The tests themselves are named case0,
    // case1 and so on, because gtest takes only letters, digits and underscores in a name.
    const char* what;
    std::string file;                 // what FormCreate reads
    std::vector<std::string> clicks;  // boxes clicked, in order
    std::set<std::string> ticked;     // afterwards
    std::set<std::string> greyed;     // disabled boxes afterwards
    // Has a default, so that rows in which the prefix field stays disabled can leave it out.
    bool field_enabled = false;
};

class Interlocks : public SettingsDialogTest,
                   public ::testing::WithParamInterface<InterlockCase> {};

// Loads the file of the row, clicks its boxes one after another and compares the end state. The
// sets are compared whole, so a box that is ticked or greyed without being listed fails the row as
// well.
TEST_P(Interlocks, LeaveTheBoxesAsTheTableSays) {
    const InterlockCase& c = GetParam();
    created(c.file);
    for (const std::string& name : c.clicks) {
        // A row may click a box that is greyed by then; the click is lost, and the rows about the
        // wake call count on that.
        click(dialog->box(name));
    }
    EXPECT_EQ(ticked(), c.ticked);
    EXPECT_EQ(greyed(), c.greyed);
    EXPECT_EQ(dialog->vorkennung_feld.enabled, c.field_enabled);
}

// The warning is ticked here on purpose, so that the rows can show its tick surviving while the
// Bavarian model greys the box.
const std::string kBayern = "[Einstellung]\nBayern=1\nWarnung=1\n";

// The base model is the /300 box, which has no key: it is ticked when no other model is read.
// Clearing a box does not bring its rival back. With ccir_checkbox clicked twice, the first click
// ticks CCIR and clears ZVEI, the second clears CCIR, and r7400_300_checkbox alone is left. The
// same rules hold while the file is read, so of several model keys the one read last stays ticked.
INSTANTIATE_TEST_SUITE_P(
    Table, Interlocks,
    ::testing::Values(
        InterlockCase{"no file: the base model and ZVEI",
                      "<none>",
                      {},
                      {"r7400_300_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"each model box clears the others",
                      "<none>",
                      {"r7400_100_checkbox", "r7400_200_checkbox"},
                      {"r7400_200_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"the ticked base model clicked: no model at all",
                      "<none>",
                      {"r7400_300_checkbox"},
                      {"zvei_checkbox"},
                      {}},
        InterlockCase{"Bavarian greys the warning, its tick kept",
                      kBayern,
                      {},
                      {"bayern_checkbox", "warnung_checkbox", "zvei_checkbox"},
                      {"warnung_checkbox"}},
        InterlockCase{"/100 over Bavarian: nested, the warning enabled again",
                      kBayern,
                      {"r7400_100_checkbox"},
                      {"r7400_100_checkbox", "warnung_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"/300 over Bavarian",
                      kBayern,
                      {"r7400_300_checkbox"},
                      {"r7400_300_checkbox", "warnung_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"Bavarian cleared by its own click",
                      kBayern,
                      {"bayern_checkbox"},
                      {"warnung_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"CCIR clears ZVEI, both may be clear",
                      "<none>",
                      {"ccir_checkbox", "ccir_checkbox"},
                      {"r7400_300_checkbox"},
                      {}},
        InterlockCase{"the hold ticks and greys the wake call",
                      "<none>",
                      {"pause_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox", "pause_checkbox", "weckruf_checkbox"},
                      {"weckruf_checkbox"}},
        InterlockCase{"the greyed wake call ignores a click",
                      "<none>",
                      {"pause_checkbox", "weckruf_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox", "pause_checkbox", "weckruf_checkbox"},
                      {"weckruf_checkbox"}},
        InterlockCase{"the hold cleared: the wake call stays ticked and enabled",
                      "<none>",
                      {"pause_checkbox", "pause_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox", "weckruf_checkbox"},
                      {}},
        InterlockCase{"the wake call cleared changes nothing else",
                      "<none>",
                      {"pause_checkbox", "pause_checkbox", "weckruf_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"the prefix box enables the field",
                      "<none>",
                      {"vorkennung_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox", "vorkennung_checkbox"},
                      {},
                      true},
        InterlockCase{"hand-made file: wake call off but hold on",
                      "[Einstellung]\nWeckruf=0\nWarteschleife=1\n",
                      {},
                      {"r7400_300_checkbox", "zvei_checkbox", "pause_checkbox", "weckruf_checkbox"},
                      {"weckruf_checkbox"}},
        InterlockCase{"several model keys: the last read wins",
                      "[Einstellung]\nBayern=1\nR7400-200=1\nR7400-100=1\n",
                      {},
                      {"r7400_100_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"Bavarian and /200: /200 read later wins",
                      "[Einstellung]\nBayern=1\nR7400-200=1\n",
                      {},
                      {"r7400_200_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"one tone system at most: a further one clears the device's and the others",
                      "<none>",
                      {"ccir_checkbox", "eea_checkbox", "eia_checkbox"},
                      {"r7400_300_checkbox", "eia_checkbox"},
                      {}},
        InterlockCase{"the device's ZVEI box clears a further system",
                      "[Einstellung]\nTonsystem=EEA\n",
                      {"zvei_checkbox"},
                      {"r7400_300_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"Tonsystem ticks its box, whatever CCIR says",
                      "[Einstellung]\nCCIR=1\nTonsystem=pzvei\n",
                      {},
                      {"r7400_300_checkbox", "pzvei_checkbox"},
                      {}},
        InterlockCase{"an unknown Tonsystem shows the ZVEI the console sends",
                      "[Einstellung]\nCCIR=1\nTonsystem=ZVEI4\n",
                      {},
                      {"r7400_300_checkbox", "zvei_checkbox"},
                      {}},
        InterlockCase{"values other than 1 read as clear; CCIR ticks its box",
                      "[Einstellung]\nProbe=yes\nABC= 1x\nUpdate=2\nCCIR=1\nVorkennung=1\n",
                      {},
                      {"r7400_300_checkbox", "ccir_checkbox", "vorkennung_checkbox"},
                      {},
                      true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SettingsDialogTest, HandlersNestAndTheViewSeesEveryChangeInOrder) {
    created(kBayern);
    LookRecorder view;
    // Attached after loading, so the list holds just what the click causes and not the changes
    // made while reading the file.
    dialog->setObserver(&view);
    click(dialog->r7400_100_checkbox);
    // The /100 box ticks, its handler clears the Bavarian box, whose own handler enables the
    // warning before /100's handler goes on to the base model box (already clear: nothing).
    EXPECT_EQ(view.changes, (std::vector<std::string>{"r7400_100_checkbox+", "bayern_checkbox-",
                                                      "warnung_checkbox+"}));
}

// ---- Loading and saving ------------------------------------------------------------------

TEST_F(SettingsDialogTest, WithoutAFileTheFieldHoldsZeroAndASaveWritesSixteenZeros) {
    // Without a file the base model and ZVEI are ticked, and the prefix field gets "0" although it
    // is disabled.
    created();
    EXPECT_EQ(dialog->vorkennung_feld.text, "0");
    EXPECT_FALSE(dialog->vorkennung_feld.enabled);
    EXPECT_FALSE(fs::exists(path)) << "reading never creates the file";
    dialog->show();
    dialog->schliessen_buttonClick();
    // The two ticked boxes leave no trace: neither the base model nor ZVEI has a key here, and
    // both are expressed by zeros in the others.
    EXPECT_EQ(content(), written({}));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(dialog->visible());
    EXPECT_TRUE(messages.texts.empty());
}

// One round through the dialog: load a file, click, type a prefix, save. The row gives what must
// then be in the file and whether the prefix was refused.
struct SaveCase {
    const char* what;
    std::string file;
    // Clicked before anything is typed, so the prefix box has already enabled the field by then.
    std::vector<std::string> clicks;
    std::string typed;  // into the prefix field, when not empty
    // Holds just the keys expected with a value other than "0"; a key that is absent here is
    // expected as "0".
    std::map<std::string, std::string> on;
    std::string kennung;  // the Kennung written, empty for none
    bool message;         // the prefix message comes
};

class Saving : public SettingsDialogTest, public ::testing::WithParamInterface<SaveCase> {};

// A file the dialog made itself is compared byte for byte, key order included. In a file that
// existed before, the order belongs to that file, so each key is looked up by its line instead.
TEST_P(Saving, WritesTheSectionInItsOrder) {
    const SaveCase& c = GetParam();
    created(c.file);
    for (const std::string& name : c.clicks) {
        click(dialog->box(name));
    }
    if (!c.typed.empty()) {
        // With nothing to type the field keeps what loading put there, for example the "0" of a
        // missing file, which is too short for a prefix.
        dialog->typeInField(c.typed);
    }
    // Shown first, so that the dialog being invisible at the end proves that the save hid it.
    dialog->show();
    dialog->schliessen_buttonClick();
    const bool kennung = !c.kennung.empty();
    if (c.file == "<none>") {
        EXPECT_EQ(content(), written(c.on, kennung, c.kennung));
    } else {
        // A file from elsewhere keeps its keys in their lines; each key holds its new value.
        for (const char* key : {"Bayern", "Probe", "Weckruf", "Warteschleife", "R7400-200",
                                "R7400-100", "CCIR", "Vorkennung"}) {
            const auto it = c.on.find(key);
            const std::string line =
                std::string(key) + "=" + (it == c.on.end() ? "0" : it->second) + "\r\n";
            EXPECT_NE(content().find(line), std::string::npos) << key << " in\n" << content();
        }
    }
    if (kennung) {
        // The search is case-sensitive, so "Kennung=" with its capital K cannot be found inside
        // the key "Vorkennung".
        EXPECT_NE(content().find("Kennung=" + c.kennung + "\r\n"), std::string::npos);
    }
    // A prefix that fails the check is reported through the error sink and not thrown, which lets
    // the save run on to the reset.
    EXPECT_EQ(messages.texts.size(), c.message ? 1u : 0u);
    if (c.message) {
        EXPECT_EQ(messages.texts[0],
                  "Keine Vorkennung eingegeben! Die Funktion wurde deaktiviert!");
        // The box is cleared by the save itself, and clearing it disables the field, just as a
        // click would. The file then gets Vorkennung=0, which is why these rows do not list the
        // key.
        EXPECT_FALSE(dialog->vorkennung_checkbox.checked());
        EXPECT_FALSE(dialog->vorkennung_feld.enabled);
    }
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(dialog->visible()) << "the save went on to the end";
}

// A prefix must have exactly two characters: "0" is refused for one and "123" for three. What is
// typed is UTF-8, what is expected in the file is one byte per character, so C3 A4 typed becomes
// E4 stored. Some literals are split because a following "b" or "4" is a hex digit and would be
// taken into the escape. The base model cleared and the base model ticked are saved alike, with
// all model keys 0, so a later load ticks the base model again.
INSTANTIATE_TEST_SUITE_P(
    Cases, Saving,
    ::testing::Values(
        SaveCase{"/200 read and written back",
                 "[Einstellung]\r\nR7400-200=1\r\n",
                 {},
                 "",
                 {{"R7400-200", "1"}},
                 "",
                 false},
        SaveCase{"the ticked base model clicked: all model keys 0",
                 "<none>",
                 {"r7400_300_checkbox"},
                 "",
                 {},
                 "",
                 false},
        SaveCase{"the hold writes the wake call too",
                 "<none>",
                 {"pause_checkbox"},
                 "",
                 {{"Weckruf", "1"}, {"Warteschleife", "1"}},
                 "",
                 false},
        SaveCase{"hand-made wake call off with hold on: saved as on",
                 "[Einstellung]\r\nWeckruf=0\r\nWarteschleife=1\r\n",
                 {},
                 "",
                 {{"Weckruf", "1"}, {"Warteschleife", "1"}},
                 "",
                 false},
        SaveCase{"a value other than 0/1 is saved as 0",
                 "[Einstellung]\r\nProbe=yes\r\nBayern=1\r\n",
                 {},
                 "",
                 {{"Bayern", "1"}},
                 "",
                 false},
        SaveCase{"several model keys: only the last one stays",
                 "[Einstellung]\r\nBayern=1\r\nR7400-200=1\r\nR7400-100=1\r\n",
                 {},
                 "",
                 {{"R7400-100", "1"}},
                 "",
                 false},
        SaveCase{"CCIR box", "<none>", {"ccir_checkbox"}, "", {{"CCIR", "1"}}, "", false},
        SaveCase{"ZVEI and CCIR both clear: ZVEI", "<none>", {"zvei_checkbox"}, "", {}, "", false},
        SaveCase{"prefix of two digits",
                 "<none>",
                 {"vorkennung_checkbox"},
                 "47",
                 {{"Vorkennung", "1"}},
                 "47",
                 false},
        // Counted as stored: "e" and a combining accent are the one character "é".
        SaveCase{"a decomposed letter and a digit are two characters",
                 "<none>",
                 {"vorkennung_checkbox"},
                 "e\xCC\x81"
                 "4",
                 {{"Vorkennung", "1"}},
                 "\xE9"
                 "4",
                 false},
        SaveCase{"a decomposed letter alone is one character: message",
                 "<none>",
                 {"vorkennung_checkbox"},
                 "e\xCC\x81",
                 {},
                 "",
                 true},
        SaveCase{"prefix of two letters passes unchanged",
                 "<none>",
                 {"vorkennung_checkbox"},
                 "\xC3\xA4"
                 "b",
                 {{"Vorkennung", "1"}},
                 "\xE4"
                 "b",
                 false},
        SaveCase{"prefix left at the default 0: message, switched off, no Kennung",
                 "<none>",
                 {"vorkennung_checkbox"},
                 "",
                 {},
                 "",
                 true},
        SaveCase{"a three-character Kennung from the file fails the check",
                 "[Einstellung]\r\nVorkennung=1\r\nKennung=123\r\n",
                 {},
                 "",
                 {},
                 "",
                 true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The device's own file stays as its program wrote it: a further system adds Tonsystem beside
// the CCIR key, and the device's boxes take it away again, byte for byte.
TEST_F(SettingsDialogTest, AFurtherToneSystemRoundTripsTheFileThroughTheDialog) {
    // A second section follows, so that a line added to the first has to go in front of "[KavTal]"
    // and not to the end of the file. There is no Kennung line, and saving must not add one.
    const std::string device_file =
        "[Einstellung]\r\nBayern=0\r\nProbe=1\r\nWarnung=0\r\nABC=0\r\nWeckruf=1\r\n"
        "Warteschleife=0\r\nSchl\xFCssel=1\r\nDurchsage=0\r\nEntwarnung=0\r\nR7400-200=0\r\n"
        "Update=1\r\nCCIR=1\r\nVorkennung=0\r\nR7400-400=0\r\nR7400-100=0\r\nZielEditor=1\r\n"
        "[KavTal]\r\nZiel1=12345\r\nKlartext1=FW1\r\nDoppel1=1\r\n";
    // Gives a changed copy of the original file and leaves the original alone. If the text to
    // replace is not there, replace() throws, so a mistyped expectation cannot pass unnoticed.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = device_file;
        return text.replace(text.find(from), from.size(), to);
    };
    created(device_file);
    // Goes on with the same dialog, so each call builds on the boxes left by the one before. Every
    // save hides the dialog, hence the show() at the start.
    const auto save_with = [&](const char* box) {
        dialog->show();
        click(dialog->box(box));
        dialog->schliessen_buttonClick();
        return content();
    };
    // DZVEI clears the CCIR box, so its key turns to 0 and Tonsystem is added. The place of
    // "[KavTal]" may be looked up in the original text, because changing "CCIR=1" to "CCIR=0" does
    // not alter the length.
    EXPECT_EQ(save_with("dzvei_checkbox"),
              with("CCIR=1\r\n", "CCIR=0\r\n")
                  .replace(device_file.find("[KavTal]"), 0, "Tonsystem=DZVEI\r\n"))
        << "Tonsystem after the section's last key, CCIR 0";
    EXPECT_EQ(save_with("eia_checkbox"),
              with("CCIR=1\r\n", "CCIR=0\r\n")
                  .replace(device_file.find("[KavTal]"), 0, "Tonsystem=EIA\r\n"))
        << "another further system in the same line";
    // With ZVEI the Tonsystem line is gone again, not left empty; CCIR stays 0, since ZVEI is told
    // by that alone.
    EXPECT_EQ(save_with("zvei_checkbox"), with("CCIR=1\r\n", "CCIR=0\r\n"));
    // Ticking CCIR restores the one value that still differed, which brings the file back to its
    // first bytes.
    EXPECT_EQ(save_with("ccir_checkbox"), device_file) << "back to the device's file";
    EXPECT_EQ(resets, 4);
}

// The limit of two applies to editing and not to loading, so a longer value from a file can be
// seen and shortened.
TEST_F(SettingsDialogTest, FieldShowsALongerKennungWholeButTypingStopsAtTwo) {
    // Vorkennung is not in the file, so the prefix box stays clear; the text is loaded into the
    // field all the same.
    created("[Einstellung]\nKennung=123\n");
    EXPECT_EQ(dialog->vorkennung_feld.text, "123");
    // fieldAccepts() is asked about the whole text as it would stand after the edit, not about the
    // single character typed.
    EXPECT_FALSE(dialog->fieldAccepts("1234")) << "no character more";
    EXPECT_TRUE(dialog->fieldAccepts("12")) << "deleting is always possible";
    EXPECT_FALSE(dialog->fieldAccepts("124")) << "a replacement may not stay above two";
    // From here the field holds two characters, so the checks below start from a text of allowed
    // length.
    dialog->typeInField("12");
    // Three bytes in UTF-8 but two characters, so it is accepted: the limit does not count bytes.
    EXPECT_TRUE(dialog->fieldAccepts("1ü"));
    EXPECT_FALSE(dialog->fieldAccepts("1üx"));
    EXPECT_TRUE(dialog->fieldAccepts(""));
    // As stored: composed, in the file's code page.
    EXPECT_TRUE(
        dialog->fieldAccepts("e\xCC\x81"
                             "1"))
        << "a letter and its accent are one";
    EXPECT_FALSE(
        dialog->fieldAccepts("e\xCC\x81"
                             "12"));
    EXPECT_FALSE(dialog->fieldAccepts("1\xCE\xA9")) << "an omega has no byte in the file";
    EXPECT_FALSE(dialog->fieldAccepts("\xE2\x84\x96")) << "nor has the numero sign";
    // ISO 8859-1 has no euro sign, so the page in use for the file has more characters than that
    // one.
    EXPECT_TRUE(dialog->fieldAccepts("1\xE2\x82\xAC")) << "the euro sign has one";
}

TEST_F(SettingsDialogTest, RefusedWriteStopsTheSaveAndKeepsTheDialogOpen) {
    const std::string before = written({{"Probe", "1"}});
    created(before);
    click(dialog->abc_checkbox);
    dialog->show();
    // Takes away write permission and keeps read permission, so the test can still compare the
    // content afterwards.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    try {
        dialog->schliessen_buttonClick();
        // Reached when nothing was thrown. FAIL() records the failure and returns from the test,
        // so the checks below do not run on a file that was saved after all.
        FAIL() << "the save went through";
    } catch (const ConsoleError& e) {
        EXPECT_STREQ(e.what(), ("nach " + path + " kann nicht geschrieben werden").c_str());
    }
    // The refused save had a new value to write, ABC=1, so an unchanged file means that not even
    // the keys before ABC altered it.
    EXPECT_EQ(content(), before) << "the file is undamaged";
    EXPECT_EQ(resets, 0) << "no reset";
    EXPECT_TRUE(dialog->visible());
    EXPECT_TRUE(dialog->abc_checkbox.checked()) << "the boxes unchanged";
    EXPECT_TRUE(dialog->probe_checkbox.checked());

    // Writable again: the next "Schließen" saves as usual.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The dialog was never hidden, so it needs no second show(). ABC is still ticked from the
    // click before the refused save and now reaches the file.
    dialog->schliessen_buttonClick();
    EXPECT_EQ(content(), written({{"Probe", "1"}, {"ABC", "1"}}));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(dialog->visible());
}

// The keys go to disk one after another, so a save can break off between two of them. Whatever was
// written up to then stays, and the file must still be complete and readable.
TEST_F(SettingsDialogTest, WriteRefusedMidwayLeavesTheEarlierKeysNewAndTheLaterOnesOld) {
    const std::string before = written({{"R7400-400", "1"}, {"ZielEditor", "1"}});
    created(before);
    click(dialog->probe_checkbox);
    // Clears a key that is saved after Vorkennung. It would become 0 if the save got that far, so
    // its 1 in the final file marks the point where writing stopped.
    click(dialog->r7400_400_checkbox);
    click(dialog->vorkennung_checkbox);  // field "0": the prefix message comes
    dialog->show();
    // While the message box is open the file becomes write-protected.
    messages.while_shown = [this] { ::chmod(path.c_str(), 0444); };
    EXPECT_THROW(dialog->schliessen_buttonClick(), ConsoleError);
    EXPECT_EQ(content(), written({{"Probe", "1"}, {"R7400-400", "1"}, {"ZielEditor", "1"}}))
        << "Bayern to CCIR new, Vorkennung and what follows as before, a whole file";
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(dialog->visible());
    // The box is cleared only once Vorkennung=0 is in the file. In the same case with a writable
    // file, the box ends up clear.
    EXPECT_TRUE(dialog->vorkennung_checkbox.checked()) << "its write failed, so it stays on";
    // The folder held nothing but the ini file, so any other name would be something the
    // broken-off write left behind.
    for (const auto& entry : fs::directory_iterator(directory)) {
        EXPECT_EQ(entry.path().filename(), "kavtal.ini") << "no leftovers";
    }
}

TEST_F(SettingsDialogTest, AResetThatFailsAfterTheSaveStillHidesTheDialog) {
    created();
    // The reset function is handed over at construction, so a dialog with a failing one has to be
    // built anew; it takes the place of the one from created().
    dialog = std::make_unique<Teinstellung>(Teinstellung::Ports{
        path, messages, [] { throw ConsoleError("'x' ist kein gültiger Integerwert"); }});
    dialog->FormCreate();
    LookRecorder view;
    dialog->setObserver(&view);
    dialog->show();
    // The error of the reset still reaches the caller, although the dialog is hidden: the one must
    // not swallow the other.
    EXPECT_THROW(dialog->schliessen_buttonClick(), ConsoleError);
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(view.hidden_count, 1);
    // The file is complete because the reset comes after the last key is written. A failing reset
    // therefore loses no setting.
    EXPECT_EQ(content(), written({}));
}

// A view has to be told of each show(), even if the dialog is already visible, or a second call
// could not raise a window lying behind others.
TEST_F(SettingsDialogTest, ShowingAgainWhileShownAsksTheViewToComeToTheFront) {
    created();
    LookRecorder view;
    dialog->setObserver(&view);
    dialog->show();
    dialog->show();
    EXPECT_EQ(view.shown_count, 2);
    EXPECT_TRUE(dialog->visible());
    click(dialog->probe_checkbox);
    dialog->schliessen_buttonClick();
    dialog->show();
    EXPECT_TRUE(dialog->probe_checkbox.checked()) << "shown again without reading the file";
}

}  // namespace
}  // namespace marrekstal
