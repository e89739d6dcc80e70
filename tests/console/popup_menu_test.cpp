// The popup menu's handlers ask the console's window for the dialogs and for closing.
#include "console/console_fixture.h"

namespace marrekstal::testing {
namespace {

TEST_F(ConsoleTest, MenuItemsAskTheWindowAndDoNothingWithoutOne) {
    Tmain& main = start();
    operate([&] { main.Einstellungen1Click(); });  // no window yet: nothing, and no error
    RecordingConsoleWindow window;
    main.setWindow(&window);
    operate([&] { main.Einstellungen1Click(); });
    operate([&] { main.Info1Click(); });
    operate([&] { main.Schlieen1Click(); });
    EXPECT_EQ(window.asked, (std::vector<std::string>{"einstellung", "info", "schliessen"}));
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(messages.texts.empty());
}

}  // namespace
}  // namespace marrekstal::testing
