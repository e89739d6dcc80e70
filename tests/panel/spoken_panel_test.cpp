// SPDX-License-Identifier: GPL-3.0-or-later
// The panel as a screen reader tells it, for every kind of control, from the model alone.
#include <gtest/gtest.h>

#include <string>

#include "panel/control_names.h"
#include "panel/panel.h"
#include "panel/spoken_panel.h"

namespace marrekstal {
namespace {

// Puts a Panel into known states without opening a window and compares what speak() tells of
// single controls with what is expected. The first test sets the panel up once, then walks a table
// of controls with their role, name, description, text and three flags, so its rows depend on the
// setters run before it. speak() takes the panel as well as the control because an answer can rest
// on another control, such as a lamp's state or the lid over a key. The second test turns input
// off for the whole window and asks the keys again.
TEST(SpokenPanel, EveryKindOfControlIsReadWithRoleNameAndState) {
    Panel panel;
    panel.setCaption("alarmnummer", "123");
    panel.setLamp(lamps::senden, true);
    panel.setCaption("zielbutton_5", "Wache");
    panel.setTextColour("zielbutton_5", colours::red);
    // With an empty caption the dash goes too, leaving "Zieltaste 7"; with a caption the name is
    // built like "Wache – Zieltaste 5".
    panel.setCaption("zielbutton_7", "");
    panel.setEnabled("button_f", true);
    panel.setDown("button_f", true);
    panel.setCaption("button_w", "K");
    // Hiding the key and showing its lid belong together: the button_p row then expects
    // "abgedeckt", covered set and no press taken.
    panel.setVisible("button_p", false);
    panel.setVisible("deckel_p", true);
    // The switch's state is read from its picture: with sch1 the row expects checked and
    // "gesperrt".
    panel.setPicture("schluessel_button", "sch1");
    // The caption given to Panel8 is what the Panel1 row expects as its name; Panel13 keeps its
    // own.
    panel.setCaption("Panel8", "Alarmgeber R 7400/200");

    struct Case {
        const char* control;
        SpokenRole role;
        const char* name;
        const char* description;
        // Filled in the label rows alone, where it equals the name.
        const char* text;
        bool checked;
        bool takes_press;
        bool covered;
    };
    using R = SpokenRole;
    // Letters outside ASCII are spelled as UTF-8 bytes, \xE2\x80\x93 being the dash. A hex escape
    // swallows hex digits that follow it, so a text going on with 0-9 or a-f would need its
    // literal split there.
    const Case cases[] = {
        {"Button1", R::Button, "1", "", "", false, true, false},
        {"Button10", R::Button, "0", "", "", false, true, false},
        {"Button11", R::Button, "L", "Eingabe l\xC3\xB6schen", "", false, true, false},
        {"sprechtaste_button", R::Button, "S", "Sprechtaste", "", false, true, false},
        {"zielbutton_5", R::ToggleButton, "Wache \xE2\x80\x93 Zieltaste 5", "", "", true, true,
         false},
        {"zielbutton_6", R::ToggleButton, "EEEEE \xE2\x80\x93 Zieltaste 6", "", "", false, true,
         false},
        {"zielbutton_7", R::ToggleButton, "Zieltaste 7", "", "", false, true, false},
        // Hidden under the keypad, and in the button-text colour until the idle state paints it
        // black: selected, as the console reads it.
        {"zielbutton_1", R::ToggleButton, "EEEEE \xE2\x80\x93 Zieltaste 1", "", "", true, false,
         false},
        {"button_f", R::ToggleButton, "F \xE2\x80\x93 Feueralarm", "", "", true, true, false},
        {"button_w", R::ToggleButton, "K \xE2\x80\x93 Warnung (Version Bayern)", "", "", false,
         false, false},
        {"button_p", R::ToggleButton, "P \xE2\x80\x93 Probealarm", "abgedeckt", "", false, false,
         true},
        {"eGo", R::ToggleButton, "Alarm", "linke Alarmtaste", "", false, false, false},
        {"eGo2", R::ToggleButton, "Alarm", "rechte Alarmtaste", "", false, false, false},
        {"schluessel_button", R::ToggleButton, "Schl\xC3\xBCsselschalter", "gesperrt", "", true,
         true, false},
        {"deckel_p", R::Label, "P \xE2\x80\x93 Probealarm: abgedeckt", "",
         "P \xE2\x80\x93 Probealarm: abgedeckt", false, false, false},
        {"deckel_schluessel", R::Label, "Schl\xC3\xBCsselschalter: abgedeckt", "",
         "Schl\xC3\xBCsselschalter: abgedeckt", false, false, false},
        {"blinddeckel1", R::Label, "Blinddeckel", "", "Blinddeckel", false, false, false},
        {"alarmnummer", R::Label, "123", "Rufnummer", "123", false, false, false},
        {"doppelton_label", R::Label, "F", "Alarmprogramm", "F", false, false, false},
        {"Label1", R::Label, "Alarmprogramm", "", "Alarmprogramm", false, false, false},
        {"Panel10", R::Label, "Sirenenausl\xC3\xB6sung", "", "Sirenenausl\xC3\xB6sung", false,
         false, false},
        // Both pictures of a lamp tell the lamp; the dark one lies above the lit one.
        {"sendenan", R::Indicator, "Senden: an", "", "", true, false, false},
        {"sendenaus", R::Indicator, "Senden: an", "", "", true, false, false},
        {"alarmfreigabean", R::Indicator, "Alarm freigegeben: aus", "", "", false, false, false},
        {"empfang_an", R::Indicator, "Empfang: aus", "", "", false, false, false},
        {"empfang_aus_400", R::Indicator, "Empfang: aus", "", "", false, false, false},
        {"anaus", R::Indicator, "Betrieb: an", "", "", true, false, false},
        {"Panel6", R::Group, "Anzeige", "", "", false, false, false},
        {"Panel3", R::Separator, "", "", "", false, false, false},
        {"Panel1", R::Panel, "Alarmgeber R 7400/200", "", "", false, false, false},
        {"Panel13", R::Panel, "Alarmgeber R 7400/400", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        // The checks are shared by all rows and do not stop the loop, so the trace tells which
        // control failed.
        SCOPED_TRACE(c.control);
        const SpokenControl s = speak(panel, panel.at(c.control));
        EXPECT_EQ(s.role, c.role);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.description, c.description);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.checked, c.checked);
        EXPECT_EQ(s.takes_press, c.takes_press);
        EXPECT_EQ(s.covered, c.covered);
    }
}

TEST(SpokenPanel, NoKeyTakesAPressWhileTheWindowTakesNoInput) {
    Panel panel;
    // Asked before "main" is disabled, to show that the refusals below come from the window and
    // not from the key.
    EXPECT_TRUE(speak(panel, panel.at("Button1")).takes_press);
    panel.setEnabled("main", false);
    for (const char* key : {"Button1", "zielbutton_5", "schluessel_button", "sprechtaste_button"}) {
        EXPECT_FALSE(speak(panel, panel.at(key)).takes_press) << key;
    }
}

}  // namespace
}  // namespace marrekstal
