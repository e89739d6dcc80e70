// SPDX-License-Identifier: GPL-3.0-or-later
// The window of a real console in each device variant that kavtal.ini selects: the keys that
// show, checked on the widgets and by pixels, and a picture of each variant as an artifact.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/tmain.h"
#include "qt/main_window.h"
#include "qt_test_support.h"
#include "render/headless_console.h"

namespace marrekstal {
namespace {

// The console's way out, reduced to what this test looks at: every change reaches the views.
class ViewsOfConsole : public ConsoleObserver {
  public:
    // Keeps only a reference, so the window must outlive this object. In the test below it is
    // declared after the window and therefore destroyed before it.
    explicit ViewsOfConsole(MainWindow& window) : window_(window) {}
    void controlChanged(const Control& control) override { window_.controlChanged(control); }
    void showSettingsDialog() override {}
    void showInfoDialog() override {}
    void showTargetEditor(int) override {}
    void closeWindow() override {}

  private:
    MainWindow& window_;
};

// One row of the test: the settings written below the ini's section heading, and what the window
// must then look like. The picture name also names the ini and the PNG. Umlauts in the settings
// are single bytes, such as \xFC, not UTF-8.
struct Variant {
    const char* picture;
    const char* settings;
    int width;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    const char* model_caption;
};

TEST(PanelVariants, EachVariantShowsItsKeys) {
    testing::application();
    const Variant variants[] = {
        {"variant_300",
         "",
         601,
         {"Button1", "button_f", "deckel_p", "zielbutton_5", "deckel_schluessel"},
         {"zielbutton_1", "button_p", "Panel10", "blinddeckel1"},
         "Alarmgeber R 7400/300"},
        {"variant_200",
         "R7400-200=1\nProbe=1\n",
         601,
         {"Button1", "button_p"},
         {"zielbutton_5", "zielbutton_20", "zielbutton_1"},
         "Alarmgeber R 7400/200"},
        {"variant_200_B4_H",
         "Bayern=1\nSchl\xFCssel=1\n",
         601,
         {"button_w", "Panel9", "Panel10", "Panel11", "Panel12", "schluessel_button"},
         {"zielbutton_5", "deckel_w"},
         "Alarmgeber R 7400/200/B4/H"},
        {"variant_100",
         "R7400-100=1\n",
         601,
         {"zielbutton_1", "zielbutton_14", "blinddeckel1", "blinddeckel2"},
         {"Button1", "Button10"},
         "Alarmgeber R 7400/100"},
        {"variant_300_400",
         "R7400-400=1\nABC=1\nEntwarnung=1\n",
         1200,
         {"zielbutton_21", "zielbutton_50", "button_a", "button_e"},
         {"deckel_a"},
         "Alarmgeber R 7400/300"},
    };
    const auto folder = std::filesystem::path(MARREKSTAL_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.picture);
        const auto ini = folder / (std::string(v.picture) + ".ini");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the console is made from its path. Binary mode keeps the line ends as
        // written.
        std::ofstream(ini, std::ios::binary) << "[Einstellung]\n" << v.settings;
        HeadlessConsole headless;
        Tmain& console = headless.make(ini.string(), {});
        MainWindow window(console.panel(), console, headless.loop);
        ViewsOfConsole port(window);
        // The observer is set before FormCreate, so that changes FormCreate makes to the controls
        // reach the window.
        console.setObserver(&port);
        console.FormCreate();
        window.show();
        // Lets Qt handle the pending show and paint events before anything is measured.
        testing::runLoopFor(50);

        EXPECT_EQ(window.width(), v.width);
        EXPECT_EQ(window.height(), 369);
        EXPECT_EQ(console.panel().at("Panel8").caption, v.model_caption);
        // isVisible holds only when the view and all its parents are shown, so these checks depend
        // on the show above.
        for (const char* name : v.shown) EXPECT_TRUE(window.view(name)->isVisible()) << name;
        for (const char* name : v.hidden) EXPECT_FALSE(window.view(name)->isVisible()) << name;
        // A fixed pixel format without transparency, so that colours can be compared exactly.
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The F key is in every variant: its blue face just inside its rings.
        EXPECT_EQ(QColor(image.pixel(248 + 5, 256 + 5)), QColor(0, 0, 255));
        EXPECT_TRUE(image.save(
            QString::fromStdString((folder / (std::string(v.picture) + ".png")).string())));
        // Only the picture stays as an artifact. A failed EXPECT does not leave the loop, so the
        // ini is removed then too.
        std::filesystem::remove(ini);
    }
}

}  // namespace
}  // namespace marrekstal
