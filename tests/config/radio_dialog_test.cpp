// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/radio_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "runtime/whole_file.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// Drives the radio dialog on an ini file in a temporary folder: made() writes the file, builds the
// dialog on it and shows it, then a test sets fields and clicks. What was saved is judged by
// reading the file back with readRadioSettings, so dialog and reader are checked against each
// other. made() has to come first, since it creates the dialog that the tests work on. Resets are
// merely counted and messages recorded, so a test can tell a save from a refusal.
class RadioDialogTest : public ::testing::Test {
  protected:
    RadioDialog& made(const std::string& file, RadioDialog::Tester tester) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the dialog is built on it.
        std::ofstream(path, std::ios::binary) << file;
        dialog = std::make_unique<RadioDialog>(RadioDialog::Ports{
            path, messages, [this] { ++resets; }, {{1, "Hamlib Dummy"}}, std::move(tester)});
        dialog->show();
        return *dialog;
    }
    // Puts the reader's problem text in front of the values, so one comparison also proves that
    // the file read without complaint: "an DTR /dev/ttyS0 150 0 30" leaves no room for a message.
    std::string readBack() {
        std::string problem;
        const RadioSettings s = readRadioSettings(IniFile(path), problem);
        return problem + (s.ptt ? "an " : "aus ") + s.art + " " + s.anschluss + " " +
               std::to_string(s.vorlauf) + " " + std::to_string(s.nachlauf) + " " +
               std::to_string(s.sendezeitbegrenzung);
    }

    // Members are built in this order and destroyed in reverse: path needs the folder, and the
    // dialog goes before the messages and the counter it refers to.
    testing::TempFolder folder{"radio_dialog"};
    const std::string path = (folder.path() / "kavtal.ini").string();
    RecordingErrorSink messages;
    int resets = 0;
    std::unique_ptr<RadioDialog> dialog;
};

TEST_F(RadioDialogTest, ShowsTheSectionAndSchliessenSavesItAndResetsTheConsole) {
    RadioDialog& d = made("[Einstellung]\r\nProbe=1\r\n", nullptr);
    EXPECT_FALSE(d.fields.ptt);
    EXPECT_EQ(d.fields.art, "RIGCTLD") << "a missing section shows the defaults";
    EXPECT_EQ(d.fields.sendezeitbegrenzung, 30);
    d.fields.ptt = true;
    d.fields.art = "DTR";
    d.fields.anschluss = "/dev/ttyS0";
    d.fields.vorlauf = 150;
    d.schliessenClick();
    EXPECT_FALSE(d.visible());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(readBack(), "an DTR /dev/ttyS0 150 0 30");
    EXPECT_NE(readFile(path).value_or("").find("Probe=1"), std::string::npos);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(RadioDialogTest, ABadValueIsToldSwitchesTheRadioOffAndTheSaveGoesOn) {
    RadioDialog& d = made("[Funkgeraet]\r\nPTT=1\r\nAnschluss=localhost:\r\n", nullptr);
    EXPECT_FALSE(d.fields.ptt) << "the file's bad value leaves the radio off in the dialog too";
    EXPECT_EQ(d.fields.anschluss, "localhost:") << "shown as it is, to be mended";
    EXPECT_EQ(d.testResult(),
              "'localhost:' ist keine g\xC3\xBCltige Adresse (Rechner:Port) f\xC3\xBCr rigctld")
        << "and the dialog says what is wrong";
    d.fields.ptt = true;
    d.schliessenClick();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0],
              "'localhost:' ist keine g\xC3\xBCltige Adresse (Rechner:Port) f\xC3\xBCr rigctld\r"
              "Das Funkger\xC3\xA4t wurde ausgeschaltet.");
    EXPECT_FALSE(d.fields.ptt);
    EXPECT_EQ(resets, 1);
    // The bad address is still in the file, yet no problem text comes in front: with PTT saved as
    // 0 the reader does not look at it.
    EXPECT_EQ(readBack(), "aus RIGCTLD localhost: 150 0 30");
}

TEST_F(RadioDialogTest, TheTestKeysWhatTheDialogShowsAndSaysHowItWent) {
    // Keeps the callback the dialog hands to the tester, so the test decides when the keying ends
    // and can look at the dialog while it still runs.
    std::optional<std::function<void(const std::string&)>> pending;
    RadioSettings tested;
    int asked_ms = 0;
    RadioDialog& d = made("", [&](const RadioSettings& s, int ms, auto done) {
        tested = s;
        asked_ms = ms;
        pending = std::move(done);
    });
    d.fields.anschluss = "127.0.0.1:4533";
    d.testClick();
    EXPECT_EQ(tested.anschluss, "127.0.0.1:4533");
    EXPECT_EQ(asked_ms, 1000);
    EXPECT_TRUE(d.testing());
    EXPECT_EQ(d.testResult(), RadioDialog::kTesting);
    d.testClick();  // a second click while it runs starts no second test
    ASSERT_TRUE(pending);
    (*pending)("");
    EXPECT_FALSE(d.testing());
    EXPECT_EQ(d.testResult(), RadioDialog::kTestPassed);

    d.testClick();
    (*pending)("IO error");
    EXPECT_EQ(d.testResult(), "Das Funkger\xC3\xA4t kann nicht getastet werden: IO error");

    // What cannot be keyed is not tried.
    d.fields.anschluss = "";
    // Emptied first, because the callback of the last run is still in it and would look like a new
    // call of the tester.
    pending.reset();
    d.testClick();
    EXPECT_FALSE(pending);
    EXPECT_EQ(d.testResult(), "Kein Anschluss des Funkger\xC3\xA4ts angegeben");
    EXPECT_EQ(resets, 0) << "a test saves nothing";
}

}  // namespace
}  // namespace marrekstal
