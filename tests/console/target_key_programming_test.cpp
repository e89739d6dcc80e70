// SPDX-License-Identifier: GPL-3.0-or-later
// The target key editor with the console it resets: what a save writes and what the panel
// then shows, the loads, the refused write, and a save while a call is being sent.
#include <sys/stat.h>

#include "config/target_key_editor.h"
#include "console/console_fixture.h"
#include "runtime/whole_file.h"

namespace marrekstal::testing {
namespace {

// The editor with the console it resets, opened as the panel opens it in editing mode.
class EditorTest : public ConsoleTest, public RecordingConsoleObserver {
  protected:
    static constexpr const char* kOthers =
        "; Leitstelle\r\n[Einstellung]\r\nZielEditor=1\r\nWeckruf=1\r\n[KavTal]\r\nZiel5=55555\r\n"
        "Klartext5=Wehr\r\nDoppel5=3\r\n";

    EditorTest() { console_observer = this; }
    void showTargetEditor(int n) override { editor->showFor(n); }

    Tmain& startWith(const std::string& ini) {
        settingsFile(ini);
        Tmain& main = start();
        editor = std::make_unique<Tzielwahl_edit_form>((directory / "kavtal.ini").string(), [&] {
            ++resets;
            console->grundstellung();
        });
        return main;
    }
    std::string file() const { return *readFile((directory / "kavtal.ini").string()); }
    void save() {
        operate([&] { editor->Button1Click(); });
    }

    std::unique_ptr<Tzielwahl_edit_form> editor;
    int resets = 0;
};

TEST_F(EditorTest, NeverProgrammedKeyLoadsZerosAndSavesThem) {
    startWith(kOthers);
    keys("z7");
    ASSERT_TRUE(editor->visible());
    EXPECT_EQ(editor->ziel_nummer, 7);
    EXPECT_EQ(editor->ton1, "0");
    EXPECT_EQ(editor->text1, "0");
    EXPECT_EQ(editor->combo_text, "Weckton / Kanalbelegton");
    save();
    EXPECT_FALSE(editor->visible());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(file(), std::string(kOthers) + "Ziel7=0\r\nKlartext7=0\r\nDoppel7=0\r\n");
    EXPECT_EQ(control("zielbutton_7").caption, "0");
    EXPECT_TRUE(errors.texts.empty());
}

// Each case edits key 5 and saves: what the file then holds for it, every other line as it was.
TEST_F(EditorTest, SavedValuesAndTheKindOnlyWhenTheListTextIsAnEntry) {
    struct Case {
        const char* name;
        const char* stored_kind;
        const char *ton, *text, *list;  // nullptr: as loaded
        const char* expected;           // key 5's three lines
    };
    const Case cases[] = {
        {"as loaded", "3", nullptr, nullptr, nullptr,
         "Ziel5=55555\r\nKlartext5=Wehr\r\nDoppel5=3\r\n"},
        {"lower case entry", "3", "12345", "Feuer", "feueralarm",
         "Ziel5=12345\r\nKlartext5=Feuer\r\nDoppel5=1\r\n"},
        {"no entry keeps the kind", "3", "54321", "Test", "Sirene",
         "Ziel5=54321\r\nKlartext5=Test\r\nDoppel5=3\r\n"},
        {"the prompt keeps the kind", "3", nullptr, nullptr, Tzielwahl_edit_form::kPrompt,
         "Ziel5=55555\r\nKlartext5=Wehr\r\nDoppel5=3\r\n"},
        {"emptied address", "3", "", "", nullptr, "Ziel5=\r\nKlartext5=\r\nDoppel5=3\r\n"},
        {"kind 7 keeps the previous list text", "7", nullptr, nullptr, nullptr,
         "Ziel5=55555\r\nKlartext5=Wehr\r\nDoppel5=6\r\n"},
        {"kind -1 likewise", "-1", nullptr, nullptr, nullptr,
         "Ziel5=55555\r\nKlartext5=Wehr\r\nDoppel5=6\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string head = "[Einstellung]\r\nZielEditor=1\r\n[KavTal]\r\n";
        const std::string tail = "Ziel6=66666\r\n; Ende\r\n";
        startWith(head + "Ziel5=55555\r\nKlartext5=Wehr\r\nDoppel5=" + c.stored_kind + "\r\n" +
                  tail);
        editor->combo_text = "Entwarnung";  // left there by an earlier editing
        keys("z5");
        if (c.ton)
            editor->ton1 = c.ton;
        if (c.text)
            editor->text1 = c.text;
        if (c.list)
            editor->combo_text = c.list;
        save();
        EXPECT_EQ(file(), head + c.expected + tail);
        EXPECT_FALSE(editor->visible());
        EXPECT_EQ(control("zielbutton_5").caption, editor->text1) << "the panel shows it at once";
    }
}

TEST_F(EditorTest, EmptiedAddressLeavesTheKeyDeadInNormalMode) {
    Tmain& main = startWith(kOthers);
    keys("z5");
    editor->ton1 = "";
    save();
    IniFile((directory / "kavtal.ini").string()).WriteString("Einstellung", "ZielEditor", "0");
    operate([&] { main.grundstellung(); });
    keys("z5");
    EXPECT_EQ(main.state().ziele_gewaehlt, 0);
    EXPECT_FALSE(editor->visible());
}

TEST_F(EditorTest, LoadsWhenShownAndWhenAnotherKeyIsClickedButKeepsTypingForTheSameKey) {
    startWith(std::string(kOthers) + "Ziel8=88888\r\nKlartext8=Acht\r\nDoppel8=1\r\n");
    keys("z5");
    editor->ton1 = "11111";
    keys("z5");  // the same key again: still visible, the typing stays
    EXPECT_EQ(editor->ton1, "11111");
    keys("z8");  // another key: its own values, the unsaved typing dropped
    EXPECT_EQ(editor->ziel_nummer, 8);
    EXPECT_EQ(editor->ton1, "88888");
    EXPECT_EQ(editor->text1, "Acht");
    EXPECT_EQ(editor->combo_text, "Feueralarm");
    save();
    EXPECT_NE(file().find("Ziel5=55555\r\n"), std::string::npos);
    keys("z5");  // hidden to visible: loads again
    EXPECT_EQ(editor->ton1, "55555");
    EXPECT_EQ(editor->combo_text, "Warnung");
}

// Entries another program spoiled after the start: a bad kind of the key being opened, and
// one of another key that the reset after the save comes across.
TEST_F(EditorTest, BadStoredKindShowsTheMessageAndTheEditorWithAddressAndCaption) {
    startWith(std::string(kOthers) + "Ziel9=99999\r\nKlartext9=Neun\r\nDoppel9=2\r\n");
    keys("z5");
    save();
    IniFile other_program((directory / "kavtal.ini").string());
    other_program.WriteString("KavTal", "Doppel9", "x");
    other_program.WriteString("KavTal", "Doppel30", "y");
    keys("z9");
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"'x' ist kein gültiger Integerwert"}));
    EXPECT_TRUE(editor->visible());
    EXPECT_EQ(editor->ton1, "99999");
    EXPECT_EQ(editor->text1, "Neun");
    EXPECT_EQ(editor->combo_text, "Warnung") << "the list text as it was";

    errors.texts.clear();
    editor->combo_text = "Probealarm";
    save();
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"'y' ist kein gültiger Integerwert"}));
    EXPECT_FALSE(editor->visible()) << "the save went through: the editor closes";
    EXPECT_NE(file().find("Doppel9=2\r\n"), std::string::npos);
    EXPECT_TRUE(windowEnabled());
}

TEST_F(EditorTest, RefusedWriteShowsTheMessageAndKeepsTheEditorOpen) {
    startWith(kOthers);
    keys("z5");
    editor->ton1 = "12345";
    editor->text1 = "Neu";
    const std::string path = (directory / "kavtal.ini").string();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    save();
    EXPECT_EQ(errors.texts,
              (std::vector<std::string>{"nach " + path + " kann nicht geschrieben werden"}));
    EXPECT_TRUE(editor->visible());
    EXPECT_EQ(resets, 0) << "no reset after a refused write";
    EXPECT_EQ(file(), kOthers);
    EXPECT_EQ(editor->ton1, "12345") << "the typing is still there to save again";

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    save();
    EXPECT_FALSE(editor->visible());
    EXPECT_NE(file().find("Ziel5=12345\r\nKlartext5=Neu\r\n"), std::string::npos);
}

// Saving while a call is being sent: the panel is back at power-on at once, the call plays
// out what it queued, and the after-call phase ends at rest.
TEST_F(EditorTest, SavingDuringACallResetsThePanelAndTheCallPlaysOut) {
    Tmain& main = startWith(kOthers);
    keys("z5 12345 alarm");
    loop.runFor(300);
    ASSERT_TRUE(main.audioOut1()->Running());
    save();
    EXPECT_TRUE(windowEnabled());
    EXPECT_FALSE(shown("sendenan"));
    EXPECT_EQ(control("alarmnummer").caption, "");
    EXPECT_TRUE(main.audioOut1()->Running()) << "the queued buffers still play";
    loop.runFor(8000);
    EXPECT_TRUE(main.atRest());
    EXPECT_LT(device("AudioOut1").playedSamples().size(), 28672u) << "cut after its queue";
    EXPECT_EQ(clips->started().size(), 1u) << "the after-call phase ran to its end";
    EXPECT_TRUE(errors.texts.empty());
}

}  // namespace
}  // namespace marrekstal::testing
