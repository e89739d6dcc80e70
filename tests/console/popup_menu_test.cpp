// SPDX-License-Identifier: GPL-3.0-or-later
// The console's window: it hears every change of a control, and the popup menu's handlers ask
// it for the dialogs and for closing.
#include <algorithm>

#include "console/console_fixture.h"

namespace marrekstal::testing {
namespace {

TEST_F(ConsoleTest, MenuItemsAskTheWindowAndDoNothingWithoutOne) {
    Tmain& main = start();
    operate([&] { main.Einstellungen1Click(); });  // no window yet: nothing, and no error
    RecordingConsoleObserver window;
    main.setObserver(&window);
    operate([&] { main.Einstellungen1Click(); });
    operate([&] { main.Funkgeraet1Click(); });
    operate([&] { main.Info1Click(); });
    operate([&] { main.Schlieen1Click(); });
    EXPECT_EQ(window.asked,
              (std::vector<std::string>{"einstellung", "funkgeraet", "info", "schliessen"}));
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(ConsoleTest, TheWindowHearsEveryChangeOfAControlUntilItLeaves) {
    RecordingConsoleObserver window;
    console_observer = &window;
    Tmain& main = start();
    EXPECT_NE(std::find(window.changed.begin(), window.changed.end(), "main"), window.changed.end())
        << "the creation handler's caption";
    window.changed.clear();
    keys("7");
    EXPECT_EQ(window.changed, (std::vector<std::string>{"Button7", "Button7", "alarmnummer"}));

    main.setObserver(nullptr);
    window.changed.clear();
    keys("8");
    EXPECT_TRUE(window.changed.empty());
    EXPECT_EQ(control("alarmnummer").caption, "78");
}

}  // namespace
}  // namespace marrekstal::testing
