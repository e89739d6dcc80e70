// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog's content and clicks: the version line fixed at creation, and which click
// hides the dialog, opens the address, or does nothing.
#include "config/info_dialog.h"

#include <gtest/gtest.h>

#include <array>

namespace marrekstal {
namespace {

// Stands in for the dialog's window and browser. Each call adds one entry in the order it came, so
// a test can compare the whole list and thereby also sees calls it did not expect.
struct RecordingHost : InfoDialogHost {
    void hideDialog() override { actions.push_back("hide"); }
    // The attempt is noted before the result is given, so a failed opening appears in the list
    // just as a successful one does.
    bool openAddress(const std::string& url) override {
        actions.push_back("open " + url);
        return browser;
    }
    std::vector<std::string> actions;
    // What openAddress reports back. It is true from the start, so only the test of a failing
    // browser has to set it.
    bool browser = true;
};

TEST(InfoDialog, ShowsNameVersionAddressAndNoticeAtTheirPlaces) {
    RecordingHost host;
    RecordingErrorSink notices;
    Tinfo info(host, "http://www.example.invalid/", notices);
    info.FormCreate("2.7");
    const auto& c = info.controls();
    // An ASSERT, because the lines below index c[0] to c[4] and must not run on a shorter list.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].caption, "Marrekstal Simulator");
    EXPECT_EQ(c[1].caption, "Version: 2.7");
    EXPECT_EQ(c[2].caption, "http://www.example.invalid/");
    EXPECT_EQ(c[3].caption, Tinfo::kRightsNotice);
    EXPECT_EQ(std::string(Tinfo::kRightsNotice).find('\n'), std::string::npos);
    EXPECT_EQ(c[4].caption, "Freie Software unter der GNU GPL, Version 3 oder später");
    const std::vector<std::array<int, 4>> places = {{16, 16, 261, 29},
                                                    {16, 48, 0, 0},
                                                    {16, 232, 106, 13},
                                                    {16, 248, 201, 13},
                                                    {16, 264, 0, 13}};
    // Each row holds left, top, width and height in that order, and row i belongs to control i.
    // The caption checks above rely on the same order of controls.
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ((std::array<int, 4>{c[i].left, c[i].top, c[i].width, c[i].height}), places[i])
            << c[i].name;
    }
    // Filling in the form alone must neither hide the dialog nor open the address.
    EXPECT_TRUE(host.actions.empty());
}

TEST(InfoDialog, TheLinkOpensTheAddressTheVersionLineDoesNothingTheRestHides) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Image1", "hide"},
        {"Label1", "hide"},
        {"Label2", "hide"},
        {"licence", "hide"},
        {"url", "open http://www.example.invalid/"},
        {"Label3", ""},
    };
    // Host, notices and dialog are made anew for each name, so that an earlier click cannot add to
    // the list. FormCreate is not called: the clicks must work without it.
    for (const auto& [name, action] : cases) {
        RecordingHost host;
        RecordingErrorSink notices;
        Tinfo info(host, "http://www.example.invalid/", notices);
        info.click(name);
        // An empty action stands for no call at all, so it becomes an empty list and not a list
        // holding one empty string.
        EXPECT_EQ(host.actions,
                  action.empty() ? std::vector<std::string>{} : std::vector<std::string>{action})
            << name;
        EXPECT_TRUE(notices.texts.empty()) << name;
    }
}

// The click is still passed to the host, which answers false. The list then holds the opening
// alone: a "hide" behind it would mean that the dialog closed along with its message.
TEST(InfoDialog, ALinkThatNoBrowserOpensSaysSoAndTheDialogStays) {
    RecordingHost host;
    host.browser = false;
    RecordingErrorSink notices;
    Tinfo info(host, "http://www.example.invalid/", notices);
    info.click("url");
    EXPECT_EQ(host.actions, std::vector<std::string>{"open http://www.example.invalid/"});
    EXPECT_EQ(notices.texts, std::vector<std::string>{"Die Adresse http://www.example.invalid/ "
                                                      "lässt sich nicht öffnen: es "
                                                      "ist kein Webbrowser eingerichtet."});
}

}  // namespace
}  // namespace marrekstal
