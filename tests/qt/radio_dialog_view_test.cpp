// SPDX-License-Identifier: GPL-3.0-or-later
// The radio dialog offscreen: its window, the settings of the file in its controls, an edit
// reaching the model and the file at "Schließen", and "Test" with its result.
#include "qt/radio_dialog_view.h"
#include "qt/radio_ports.h"

#include <gtest/gtest.h>

#include <QCompleter>

#include <fstream>
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "qt/check_box.h"
#include "qt_test_support.h"
#include "runtime/virtual_scheduler.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

// Opens the radio dialog on an ini file in a temporary folder and works it through its widgets.
// The fixture writes the file, builds the model over it and the view over the model, and shows
// both; the tests then edit controls, close, and read the file back to see what was saved. Showing
// reads the file and closing writes it, so a test that wants other contents closes first, rewrites
// the file and shows again. The last test stands apart and checks the list of ports offered for a
// folder.
class RadioDialogViewTest : public ::testing::Test {
  protected:
    RadioDialogViewTest() {
        testing::application();
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before show() reads it. Binary mode keeps the CR LF line ends as written.
        std::ofstream(path, std::ios::binary)
            << "[Funkgeraet]\r\nPTT=1\r\nArt=RIG\r\nModell=2\r\nAnschluss=/dev/ttyUSB0\r\n"
               "Vorlauf=150\r\n";
        model = std::make_unique<RadioDialog>(RadioDialog::Ports{
            path,
            messages,
            [this] { ++resets; },
            {{1, "Hamlib Dummy"}, {2, "Hamlib NET rigctl"}},
            [this](const RadioSettings&, int, std::function<void(const std::string&)> done) {
                // The rig test is not answered here: its callback is kept, so a test can look at
                // the dialog while the run is still open and then end it with a result of its
                // choice.
                pending = std::move(done);
            }});
        view = std::make_unique<RadioDialogView>(*model, loop, nullptr);
        loop.dispatch([this] { model->show(); });
    }

    // The order of these members matters. The path is built from the folder, and destruction runs
    // backwards, so the view goes before the model and the loop it was given, and the model before
    // the error sink and the members its callbacks write to.
    testing::TempFolder folder{"radio_dialog_view"};
    const std::string path = (folder.path() / "kavtal.ini").string();
    VirtualScheduler loop;
    RecordingErrorSink messages;
    // Counts calls of the model's third port, which closing triggers.
    int resets = 0;
    // Empty until the dialog starts a rig test, so it also tells whether one was started.
    std::optional<std::function<void(const std::string&)>> pending;
    std::unique_ptr<RadioDialog> model;
    std::unique_ptr<RadioDialogView> view;
};

TEST_F(RadioDialogViewTest, ShowsTheFileAndSavesWhatWasEdited) {
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(400, 448));
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Marrekstal Simulator - Funkgerät"));
    EXPECT_TRUE(view->pttBox()->box().checked());
    EXPECT_EQ(view->kind()->currentData().toString(), "RIG");
    EXPECT_EQ(view->kind()->currentText(), QString::fromUtf8("CAT-Befehl an das Funkgerät (RIG)"))
        << "the kind said in words";
    EXPECT_EQ(view->model()->currentData().toInt(), 2);
    EXPECT_TRUE(view->model()->isEnabled());
    EXPECT_EQ(view->port()->text(), "/dev/ttyUSB0");
    EXPECT_EQ(view->lead()->value(), 150);
    // The file has no entry for the limit, so 30 is what the dialog shows when the entry is
    // absent.
    EXPECT_EQ(view->limit()->value(), 30);

    // A part of the model's name finds it among some 300.
    QCompleter* search = view->model()->completer();
    ASSERT_NE(search, nullptr);
    // Lower case and from the middle of "Hamlib Dummy": a completer matching only the start of a
    // name, or minding case, would find nothing.
    search->setCompletionPrefix("dumm");
    EXPECT_GE(search->completionCount(), 1);
    EXPECT_TRUE(search->currentCompletion().contains("Dummy", Qt::CaseInsensitive));

    // Entries are looked up by the key they carry, not by the words shown, so the wording can
    // change without touching this line.
    view->kind()->setCurrentIndex(view->kind()->findData("RIGCTLD"));
    EXPECT_FALSE(view->model()->isEnabled()) << "the rig model counts for RIG alone";
    view->port()->setText("localhost:4532");
    // setText() does not emit textEdited, which Qt keeps for the user's typing, so the signal is
    // sent by hand. The spin box below needs no such help, as setValue() emits its own change
    // signal.
    emit view->port()->textEdited("localhost:4532");
    view->tail()->setValue(80);
    view->closeButton()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(resets, 1);
    std::string problem;
    // Read afresh from the file, so the values below prove what was written and not merely what
    // the model holds.
    const RadioSettings saved = readRadioSettings(IniFile(path), problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(saved.ptt);
    EXPECT_EQ(saved.art, "RIGCTLD");
    EXPECT_EQ(saved.anschluss, "localhost:4532");
    // Not edited above: a save must carry untouched values along.
    EXPECT_EQ(saved.vorlauf, 150);
    EXPECT_EQ(saved.nachlauf, 80);
}

// The serial and line settings show as the file holds them, count only where the kind and
// line chosen use them, and are saved as edited.
TEST_F(RadioDialogViewTest, TheLineSettingsShowForTheKindThatUsesThemAndAreSaved) {
    // Closing saves the controls, so it has to come before the new text is written; the other way
    // round it would overwrite that text.
    loop.dispatch([this] { model->schliessenClick(); });
    std::ofstream(path, std::ios::binary)
        << "[Funkgeraet]\r\nPTT=1\r\nArt=RIG\r\nModell=2\r\nAnschluss=/dev/ttyUSB0\r\n"
           "Geschwindigkeit=19200\r\nHandshake=KEIN\r\n";
    loop.dispatch([this] { model->show(); });
    EXPECT_EQ(view->speed()->currentData().toInt(), 19200);
    EXPECT_EQ(view->handshake()->currentData().toString(), "KEIN");
    // Neither the PTT line nor the GPIO is in this file; CAT and 3 are the values shown without an
    // entry.
    EXPECT_EQ(view->pttLine()->currentData().toString(), "CAT");
    EXPECT_EQ(view->gpio()->value(), 3);
    // Asks the controls anew at each call, in the order speed, PTT port, GPIO, inverted, other
    // line; the lists of flags below follow that order.
    const auto enabled = [this] {
        return std::vector<bool>{view->speed()->isEnabled(), view->pttPort()->isEnabled(),
                                 view->gpio()->isEnabled(), view->invertedBox()->box().enabled(),
                                 view->otherLineBox()->box().enabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false})) << "PTT by CAT";
    view->pttLine()->setCurrentIndex(view->pttLine()->findData("RTS"));
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true, true})) << "RIG, by RTS";
    // The PTT line still stands at RTS here, yet the PTT port is off: the kind decides first, and
    // the line counts only under RIG.
    view->kind()->setCurrentIndex(view->kind()->findData("CM108"));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, true, false})) << "a CM108";
    view->kind()->setCurrentIndex(view->kind()->findData("RIGCTLD"));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false})) << "rigctld";

    view->kind()->setCurrentIndex(view->kind()->findData("RIG"));
    view->pttLine()->setCurrentIndex(view->pttLine()->findData("DTR"));
    view->pttPort()->setText("/dev/ttyUSB1");
    emit view->pttPort()->textEdited("/dev/ttyUSB1");
    view->speed()->setCurrentIndex(view->speed()->findData(115200));
    // The GPIO is disabled for RIG in the checks above, but its value is still expected in the
    // file.
    view->gpio()->setValue(2);
    // These calls go straight to the box models and not through a widget event, so they are run
    // inside the loop's dispatch. Both boxes start unticked, and one press and release ticks each.
    loop.dispatch([this] {
        view->invertedBox()->box().mousePress();
        view->invertedBox()->box().mouseRelease();
        view->otherLineBox()->box().mousePress();
        view->otherLineBox()->box().mouseRelease();
    });
    view->closeButton()->click();
    std::string problem;
    const RadioSettings saved = readRadioSettings(IniFile(path), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(saved.geschwindigkeit, 115200);
    EXPECT_EQ(saved.handshake, "KEIN");
    EXPECT_EQ(saved.ptt_leitung, "DTR");
    EXPECT_EQ(saved.ptt_anschluss, "/dev/ttyUSB1");
    EXPECT_EQ(saved.gpio, 2);
    EXPECT_TRUE(saved.invertiert);
    EXPECT_TRUE(saved.andere_leitung);
}

// A port taken from the offered list is saved as one typed.
TEST_F(RadioDialogViewTest, APortChosenFromTheListIsSaved) {
    ASSERT_NE(view->port()->completer(), nullptr);
    // Only the completer's signal is sent, without textEdited, so the choice has to reach the
    // model by this way alone.
    emit view->port()->completer()->activated("/dev/ttyUSB7");
    view->closeButton()->click();
    std::string problem;
    EXPECT_EQ(readRadioSettings(IniFile(path), problem).anschluss, "/dev/ttyUSB7");
}

TEST_F(RadioDialogViewTest, EachFieldIsNamedByItsLabelAndTabGoesAsTheEyeDoes) {
    // The sequence counts as well as the names: it is reused below as the expected tab order.
    const std::pair<QWidget*, const char*> named[] = {
        {view->kind(), "Art der Tastung"},
        {view->model(), "Modell (bei RIG)"},
        {view->port(), "Anschluss"},
        {view->speed(), "Geschwindigkeit (bei RIG)"},
        {view->handshake(), "Handshake (bei RIG)"},
        {view->pttLine(), "PTT (bei RIG)"},
        {view->pttPort(), "PTT-Anschluss (bei RIG)"},
        {view->gpio(), "CM108-GPIO"},
        {view->lead(), "Vorlauf"},
        {view->tail(), "Nachlauf"},
        {view->limit(), "Sendezeitbegrenzung"},
    };
    for (const auto& [field, name] : named) {
        EXPECT_EQ(field->accessibleName(), QString(name));
    }
    // From the box at the top down the fields, then "Test" and "Schließen" from left to right;
    // a check box takes the focus while it counts, as for a line of RTS.
    view->kind()->setCurrentIndex(view->kind()->findData("RTS"));
    std::vector<QWidget*> order{view->pttBox()};
    for (const auto& [field, name] : named) {
        order.push_back(field);
        // The two check boxes are not in the table of labels, so they are put in after the GPIO,
        // where the tab key should reach them.
        if (field == view->gpio()) {
            order.push_back(view->invertedBox());
            order.push_back(view->otherLineBox());
        }
    }
    order.push_back(view->findChild<QWidget*>("test_button"));
    order.push_back(view->closeButton());
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Qt's focus chain also holds inner widgets, such as a spin box's line edit, and ones the
        // tab key does not stop at; both are passed over. Disabled fields are not, so those that
        // count only for RIG keep their place although the kind is RTS.
        while (next != nullptr &&
               (order[i]->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus))) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
}

// A lead the file holds out of range shows as it stands and is named wrong, and "Schließen"
// writes what the box shows; a port takes only characters the file can hold.
TEST_F(RadioDialogViewTest, ABadValueShowsAsTheFileHoldsItAndThePortTakesTheFilesCharacters) {
    loop.dispatch([this] { model->schliessenClick(); });
    std::ofstream(path, std::ios::binary)
        << "[Funkgeraet]\r\nPTT=1\r\nArt=RTS\r\nAnschluss=/dev/ttyS0\r\nVorlauf=-5\r\n";
    loop.dispatch([this] { model->show(); });
    // A spin box normally clamps to its range, here 0 to 2000, so showing -5 means the range gives
    // way to a bad value from the file.
    EXPECT_EQ(view->lead()->value(), -5);
    EXPECT_EQ(view->lead()->text(), "-5 ms");
    EXPECT_EQ(view->result()->text(),
              QString::fromUtf8("'-5' ist kein gültiger Wert für Vorlauf (0 bis 2000)"));
    // The file says PTT=1, but with a bad value in it the box shows the keying as off.
    EXPECT_FALSE(view->pttBox()->box().checked());

    view->port()->setText(QString::fromUtf8("/dev/ttyΩ1"));
    // The edit signal sets off the filter, which drops the one character and keeps those on both
    // sides of it.
    emit view->port()->textEdited(QString::fromUtf8("/dev/ttyΩ1"));
    EXPECT_EQ(view->port()->text(), "/dev/tty1") << "the omega has no byte in the file";
    view->closeButton()->click();
    std::string problem;
    const RadioSettings saved = readRadioSettings(IniFile(path), problem);
    EXPECT_EQ(saved.vorlauf, -5) << "written as shown";
    EXPECT_EQ(saved.anschluss, "/dev/tty1");

    // Put right, the box keeps to its range again.
    loop.dispatch([this] { model->show(); });
    view->lead()->setValue(20);
    // With a valid 20 set first, -1 is clamped to the lower end, 0, where -5 from the file was let
    // through.
    view->lead()->setValue(-1);
    EXPECT_EQ(view->lead()->value(), 0);
}

TEST_F(RadioDialogViewTest, TestShowsThatItRunsAndHowItWent) {
    // The click reaches the port given in the fixture, which only stores the callback, so the
    // dialog stays in its running state for the next checks.
    view->testButton()->click();
    ASSERT_TRUE(pending);
    EXPECT_FALSE(view->testButton()->isEnabled());
    EXPECT_EQ(view->result()->text().toStdString(), RadioDialog::kTesting);
    loop.dispatch([this] { (*pending)("IO error"); });
    EXPECT_TRUE(view->testButton()->isEnabled());
    EXPECT_EQ(view->result()->text(),
              QString::fromUtf8("Das Funkgerät kann nicht getastet werden: IO error"));
    // A rig test alone does not trigger the reset that closing does.
    EXPECT_EQ(resets, 0);
}

// The ports offered are the USB serial and hidraw devices present, not the built-in ttyS.
TEST(RadioPorts, ListsTheUsbSerialAndHidrawDevicesPresent) {
    testing::TempFolder dev{"radio_ports"};
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "hidraw2", "ttyS0", "null"}) {
        // Opening the stream creates an empty ordinary file, so the listing has to go by name and
        // not by the type of device.
        std::ofstream((dev.path() / name).string());
    }
    const QString folder = QString::fromStdString(dev.path().string());
    QStringList expected;
    // Sorted by name, unlike the order of creation above; ttyS0 and null are left out.
    for (const char* name : {"hidraw2", "ttyACM0", "ttyUSB0", "ttyUSB1"}) {
        expected << folder + "/" + name;
    }
    EXPECT_EQ(presentRadioPorts(folder), expected);
}

}  // namespace
}  // namespace marrekstal
