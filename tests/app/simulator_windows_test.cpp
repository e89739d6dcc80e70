// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows around a console in virtual time: the console's changes reach the
// views, the popup menu reaches each dialog through the console, a save resets the console, and
// closing ends the console's call.
#include "app/simulator_windows.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "qt/check_box.h"
#include "qt/qt_test_support.h"
#include "render/headless_console.h"
#include "support/temp_folder.h"

namespace marrekstal {
namespace {

class SimulatorWindowsTest : public ::testing::Test {
  protected:
    SimulatorWindowsTest() { testing::application(); }
    // The console and its windows as the program makes them, with this settings file.
    void start(const std::string& settings) {
        std::ofstream(folder / "kavtal.ini", std::ios::binary) << settings;
        headless.make(path(), {});
        windows = std::make_unique<SimulatorWindows>(*console, loop, keys);
        loop.dispatch([this] { console->FormCreate(); });
        windows->createDialogs(path(), messages);
        windows->main().show();
    }
    std::string path() const { return (folder / "kavtal.ini").string(); }
    void menu(const char* item) {
        windows->main().popupMenu().findChild<QAction*>(item)->trigger();
    }

    testing::TempFolder folder{"windows"};
    KeyState keys;
    HeadlessConsole headless;
    VirtualScheduler& loop = headless.loop;
    RecordingErrorSink& errors = headless.errors;
    RecordingErrorSink& messages = headless.messages;
    std::unique_ptr<Tmain>& console = headless.console;
    std::unique_ptr<SimulatorWindows> windows;
};

TEST_F(SimulatorWindowsTest, TheMenuShowsEachDialogOnceWithoutBlockingTheConsole) {
    start("[Einstellung]\nZielEditor=1\n");
    EXPECT_EQ(windows->main().windowTitle().toStdString(), "Marrekstal Simulator - v2.7")
        << "the creation handler's caption reached the window";

    menu("Einstellungen1");
    menu("Info1");
    menu("Einstellungen1");
    EXPECT_TRUE(windows->einstellung()->isVisible());
    EXPECT_TRUE(windows->info()->isVisible());
    EXPECT_FALSE(windows->einstellung()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A target key in editing mode opens the editor on that key.
    loop.dispatch([this] { console->click("zielbutton_17"); });
    EXPECT_TRUE(windows->zielwahlEditForm()->isVisible());
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(SimulatorWindowsTest, ASavedSettingReachesTheConsoleAndItsWindowAtOnce) {
    start("[Einstellung]\n");
    ASSERT_EQ(windows->main().width(), 601);
    menu("Einstellungen1");
    testing::sendMouse(windows->einstellung()->boxView("r7400_400_checkbox"),
                       QEvent::MouseButtonPress, QPoint(6, 7));
    testing::click(windows->einstellung()->closeButton());
    EXPECT_FALSE(windows->einstellung()->isVisible());
    EXPECT_EQ(console->panel().at("main").width, 1200);
    EXPECT_EQ(windows->main().width(), 1200);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(SimulatorWindowsTest, BeforeTheDialogsTheMenuShowsNothingAndAfterTheWindowsNobodyIsAsked) {
    headless.make(path(), {});
    windows = std::make_unique<SimulatorWindows>(*console, loop, keys);
    loop.dispatch([this] { console->FormCreate(); });
    menu("Einstellungen1");
    menu("Info1");
    windows.reset();
    loop.dispatch([this] { console->Einstellungen1Click(); });
    loop.dispatch([this] { console->click("Button1"); });
    EXPECT_EQ(console->panel().at("alarmnummer").caption, "1");
    EXPECT_TRUE(errors.texts.empty());
}

// Closing runs the console's close handler, which stops the call, and tells the program once.
TEST_F(SimulatorWindowsTest, SchliessenClosesTheWindowAndEndsTheCall) {
    start("");
    int closed = 0;
    QObject::connect(&windows->main(), &MainWindow::closed, [&] { ++closed; });
    ASSERT_NE(console->audioOut1(), nullptr);
    menu("Schlieen1");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(windows->main().isVisible());
    EXPECT_EQ(console->audioOut1(), nullptr);
}

}  // namespace
}  // namespace marrekstal
