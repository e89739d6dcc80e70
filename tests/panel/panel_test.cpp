// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panel/panel.h"

namespace marrekstal {
namespace {

// Pins down the panel's control names, geometry, order and starting state, then how its keys
// answer presses, releases, clicks and changes of state. The layout tests build a Panel and only
// read it; the helper here turns a name into its index in controls(), and a name that is not found
// gives the list's size, ranking after every real control. The key tests drive a Panel through its
// mouse, click and setter calls and compare what its click handlers recorded with the state of the
// keys.
std::size_t position(const Panel& panel, const std::string& name) {
    const auto& controls = panel.controls();
    const auto it = std::find_if(controls.begin(), controls.end(),
                                 [&](const auto& c) { return c->name == name; });
    return static_cast<std::size_t>(it - controls.begin());
}

TEST(PanelLayout, EveryComposedNameIsFound) {
    const Panel panel;
    // Ten names of function keys and covers, 50 target keys and 11 buttons make 71 names joined
    // from parts at run time, where the compiler cannot catch a missing one.
    std::vector<std::string> names;
    for (const char* letter : {"f", "p", "w", "a", "e"}) {
        names.push_back(std::string("button_") + letter);
        names.push_back(std::string("deckel_") + letter);
    }
    for (int n = 1; n <= 50; ++n) names.push_back("zielbutton_" + std::to_string(n));
    for (int n = 1; n <= 11; ++n) names.push_back("Button" + std::to_string(n));
    for (const std::string& name : names) {
        EXPECT_NE(panel.find(name), nullptr) << name;
    }
    EXPECT_EQ(panel.find("zielbutton_51"), nullptr);
}

TEST(PanelLayout, PlacesOnTheGrid) {
    struct Place {
        const char* name;
        const char* parent;
        int left, top, width, height;
    };
    // Left and top count from the parent, and neighbouring keys of 50 by 50 lie 56 apart.
    // zielbutton_20 is nine columns right of zielbutton_1 and one row below it: 24 + 9 * 56 = 528
    // and 144 + 56 = 200. In Panel13 the count starts afresh, so zielbutton_21 has the same 24,
    // 144 as zielbutton_1. Panel13 itself ends flush with main: 599 + 601 = 1200.
    const Place places[] = {
        {"Button1", "Panel1", 24, 88, 50, 50},
        {"Button10", "Panel1", 80, 256, 50, 50},
        {"Button11", "Panel1", 136, 256, 50, 50},
        {"zielbutton_1", "Panel1", 24, 144, 50, 50},
        {"zielbutton_20", "Panel1", 528, 200, 50, 50},
        {"button_f", "Panel1", 248, 256, 50, 50},
        {"button_e", "Panel1", 472, 256, 50, 50},
        {"eGo", "Panel1", 24, 256, 50, 50},
        {"eGo2", "Panel1", 528, 256, 50, 50},
        {"schluessel_button", "Panel1", 528, 32, 50, 50},
        {"sprechtaste_button", "Panel1", 528, 88, 50, 50},
        {"blinddeckel1", "Panel1", 192, 256, 50, 50},
        {"alarmnummer", "Panel6", 8, 0, 100, 37},
        {"doppelton_label", "Panel6", 144, -1, 20, 37},
        {"Panel6", "Panel1", 312, 56, 177, 41},
        {"sendenan", "Panel1", 224, 32, 39, 39},
        {"zielbutton_21", "Panel13", 24, 144, 50, 50},
        {"zielbutton_50", "Panel13", 528, 256, 50, 50},
        {"anaus_400", "Panel13", 216, 32, 39, 39},
        {"Panel19", "Panel13", 385, 336, 177, 25},
        {"Panel13", "main", 599, 0, 601, 369},
        {"main", "", 0, 0, 1200, 369},
    };
    const Panel panel;
    for (const Place& p : places) {
        const Control& c = panel.at(p.name);
        EXPECT_EQ(c.parent, p.parent) << p.name;
        // Compared as one vector so that a failure prints all four numbers together.
        EXPECT_EQ((std::vector<int>{c.left, c.top, c.width, c.height}),
                  (std::vector<int>{p.left, p.top, p.width, p.height}))
            << p.name;
    }
}

TEST(PanelLayout, StackingAndStateAtCreation) {
    const Panel panel;
    // Only relative order is checked, so controls can be added in between without breaking this
    // test.
    EXPECT_LT(position(panel, "Panel9"), position(panel, "Panel10"));
    for (const char* line : {"Panel5", "Panel2", "Panel4"}) {
        EXPECT_LT(position(panel, line), position(panel, "Panel7"));
        EXPECT_LT(position(panel, line), position(panel, "Panel8"));
    }
    EXPECT_LT(position(panel, "empfang_an"), position(panel, "empfang_aus"));
    EXPECT_LT(position(panel, "Panel1"), position(panel, "Panel13"));

    const Control& f = panel.at("button_f");
    EXPECT_FALSE(f.enabled);
    // Grouped keys release one another, and allow_all_up lets a second click raise the last one,
    // leaving none down. eGo, below, stands outside that scheme.
    EXPECT_TRUE(f.grouped && f.allow_all_up);
    EXPECT_EQ(f.face, colours::blue);
    EXPECT_FALSE(panel.at("eGo").grouped);
    EXPECT_FALSE(panel.at("zielbutton_1").visible);
    EXPECT_TRUE(panel.at("zielbutton_1").tab_stop);
    EXPECT_TRUE(panel.at("zielbutton_5").tab_stop) << "every key is reached by Tab";
    EXPECT_EQ(panel.at("zielbutton_5").caption, "EEEEE");
    EXPECT_TRUE(panel.at("Button1").tab_stop);
    EXPECT_FALSE(panel.at("alarmnummer").tab_stop);
    EXPECT_EQ(panel.at("alarmnummer").caption, "12345");
    EXPECT_TRUE(panel.at("empfang_an").visible);
    EXPECT_FALSE(panel.at("sendenan").visible);
    EXPECT_EQ(panel.at("schluessel_button").picture, "sch2");
}

// The fixture is its own observer: controlChanged logs names in changed, while the click handlers
// log in clicks. A handler reads down at the moment it runs, so an entry such as "eGo:up" tells
// both that the click came and which state the key had by then.
class LatchingKeys : public ::testing::Test, public PanelObserver {
  protected:
    LatchingKeys() {
        for (const char* key : {"button_f", "button_p", "eGo", "eGo2"}) {
            // button_f is created disabled, and a disabled key ignores clicks, so the keys are
            // enabled before any test uses them.
            panel.setEnabled(key, true);
            panel.onClick(key, [this, key] {
                clicks.push_back(std::string(key) + (panel.at(key).down ? ":down" : ":up"));
            });
        }
        // Set last, so the changes made by the setup above do not land in changed.
        panel.setObserver(this);
    }
    void controlChanged(const Control& c) override { changed.push_back(c.name); }

    Panel panel;
    std::vector<std::string> clicks;
    std::vector<std::string> changed;
};

TEST_F(LatchingKeys, GroupedKeyTogglesAndReleasesTheOthersWithoutTheirClick) {
    panel.click("button_f");
    // Press and release are split here to look at the state between them: button_f is already up
    // before the mouse button is let go, and no "button_f:up" entry appears in the log.
    panel.mousePress("button_p");
    EXPECT_FALSE(panel.at("button_f").down) << "released at the press";
    panel.mouseRelease("button_p");
    panel.click("button_p");
    EXPECT_EQ(clicks, (std::vector<std::string>{"button_f:down", "button_p:down", "button_p:up"}));
}

TEST_F(LatchingKeys, AlarmKeyIsDownWhileHeldAndUpWhenItsClickRuns) {
    panel.mousePress("eGo");
    EXPECT_TRUE(panel.at("eGo").down);
    panel.mouseRelease("eGo", /*inside=*/false);  // released outside: still a click
    EXPECT_EQ(clicks, (std::vector<std::string>{"eGo:up"}));

    panel.setDown("eGo", true);  // latched by program: no click
    EXPECT_EQ(clicks.size(), 1u);
    // A latched key outside a group is not toggled: the click ends with the key up, just as it
    // does from rest.
    panel.click("eGo");
    EXPECT_EQ(clicks.back(), "eGo:up");
}

// Only a real change of enabled raises eGo; setting the value it already has must leave the latch
// alone. A grouped key keeps its latch even when disabled.
TEST_F(LatchingKeys, EnabledChangesReleaseAnUngroupedKeyOnly) {
    panel.setDown("eGo", true);
    panel.setEnabled("eGo", true);  // no change
    EXPECT_TRUE(panel.at("eGo").down);
    panel.setEnabled("eGo", false);
    EXPECT_FALSE(panel.at("eGo").down);

    panel.setDown("button_f", true);
    panel.setEnabled("button_f", false);
    EXPECT_TRUE(panel.at("button_f").down);
    panel.click("button_f");  // disabled: ignored
    // eGo was disabled above as well, so neither click may reach a handler.
    panel.click("eGo");
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(panel.at("button_f").down);
}

TEST_F(LatchingKeys, DisabledWindowTakesNoClicks) {
    // button_f itself stays enabled from the fixture; the window's state alone has to stop the
    // click.
    panel.setEnabled("main", false);
    panel.click("button_f");
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(panel.at("button_f").down);
}

TEST_F(LatchingKeys, APressHeldWhileTheKeyIsDisabledOrHiddenIsForgotten) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        changed.clear();
        panel.mousePress("eGo");
        EXPECT_TRUE(panel.isPressed("eGo"));
        EXPECT_EQ(changed, (std::vector<std::string>{"eGo"})) << "the view hears of the press";
        // The key is switched off and straight back on, so at the release it is enabled and
        // visible again. Only the lost press can then explain why no click comes.
        if (hide) {
            panel.setVisible("eGo", false);
            panel.setVisible("eGo", true);
        } else {
            panel.setEnabled("eGo", false);
            panel.setEnabled("eGo", true);
        }
        EXPECT_FALSE(panel.isPressed("eGo"));
        panel.mouseRelease("eGo");
        EXPECT_TRUE(clicks.empty()) << "the release of a forgotten press clicks nothing";
        panel.setDown("eGo", false);
    }
}

// Of three attempts just the second counts: the first is released outside the key, the third meets
// a hidden key. This differs from eGo, which clicks even when released outside.
TEST(PanelKeys, PushKeyClicksOnlyWhenReleasedOverIt) {
    Panel panel;
    int clicks = 0;
    panel.onClick("Button1", [&] { ++clicks; });
    panel.mousePress("Button1");
    panel.mouseRelease("Button1", false);
    panel.click("Button1");
    panel.setVisible("Button1", false);
    panel.click("Button1");
    EXPECT_EQ(clicks, 1);
    // The buttons end at Button11; registering a handler under an unknown name throws, so a
    // misspelt name cannot pass silently.
    EXPECT_THROW(panel.onClick("Button12", [] {}), std::exception);
}

}  // namespace
}  // namespace marrekstal
