// SPDX-License-Identifier: GPL-3.0-or-later
// The front panel of the R 7400 as it is created: every control with its place, look and
// state. The order of the table is the stacking order (later lies above earlier).
#include <string>

#include "panel/control_names.h"
#include "panel/key_vocabulary.h"
#include "panel/panel.h"

namespace marrekstal {

namespace {

// Keys are squares of 50 on a grid step of 56, so neighbouring keys stand 6 apart. A key size
// above the step would make them overlap.
constexpr int kKey = 50;
constexpr int kTargetKeysPerRow = 10;
// Column 0 gives 24 and column 9 gives 24 + 56 x 9 = 528, the left edge that the key switch and
// the speak key are given as a plain number. A change of the grid must be carried over to them and
// to the blank covers by hand.
constexpr int columnLeft(int c) {
    return kKeyGridLeft + kKeyGridStep * c;
}
// Row 0 gives 88 and row 3 gives 88 + 56 x 3 = 256, the row of the function keys and the Alarm
// keys.
constexpr int rowTop(int r) {
    return kKeyGridTop + kKeyGridStep * r;
}

const Font kDefault{"MS Sans Serif", 11, false};
const Font kCaption{"MS Sans Serif", 13, true};
const Font kKeyLetter{"MS Sans Serif", 19, true};
const Font kDisplay{"Courier New", 33, true};

}  // namespace

// Makes the controls of the layout table; the one place besides the panel that adds controls.
struct LayoutBuilder {
    // Held by reference, so the panel must outlive the builder.
    Panel& panel;

    // Reaches the panel's private `add` as its friend. Each control goes to the end of the panel's
    // list, so the order of these calls is the stacking order.
    void add(Control control) const { panel.add(std::move(control)); }

    // Only prepares a value: the caller sets the rest and hands it to `add`, and until then the
    // panel knows nothing of it. What is not set here keeps the defaults of `Control`.
    Control base(const std::string& name, ControlKind kind, const std::string& parent, int left,
                 int top, int width, int height) const {
        Control c;
        c.name = name;
        c.kind = kind;
        c.parent = parent;
        c.left = left;
        c.top = top;
        c.width = width;
        c.height = height;
        c.font = kDefault;
        // Every key is reached by Tab, in the panel's reading order, so that the keyboard
        // alone works the whole panel.
        c.tab_stop = kind == ControlKind::LatchingKey || kind == ControlKind::ColourKey ||
                     kind == ControlKind::PushKey || kind == ControlKind::GlyphKey;
        return c;
    }

    // A plate with a width or height of 1 shows as a rule, so the same method draws the horizontal
    // and the vertical lines.
    void line(const std::string& name, const std::string& parent, int left, int top, int width,
              int height, bool visible = true) const {
        Control c = base(name, ControlKind::Plate, parent, left, top, width, height);
        c.face = colours::grey;
        c.visible = visible;
        add(c);
    }

    // The height is fixed at 25 and the face has the silver of the panel, which is how the plate
    // interrupts the lines behind it: placed at 336 it reaches to 361 and so covers the lines at
    // 343, 348 and 353.
    void captionPlate(const std::string& name, const std::string& parent, int left, int top,
                      int width, const std::string& text, bool visible = true) const {
        Control c = base(name, ControlKind::Plate, parent, left, top, width, 25);
        c.caption = text;
        c.font = kCaption;
        c.text = colours::grey;
        c.face = colours::silver;
        c.visible = visible;
        add(c);
    }

    void label(const std::string& name, const std::string& parent, int left, int top,
               const std::string& text) const {
        // Labels size themselves to their text; the view measures it.
        Control c = base(name, ControlKind::Label, parent, left, top, 0, 0);
        c.caption = text;
        c.font = kCaption;
        c.text = colours::grey;
        c.face = colours::silver;
        add(c);
    }

    // The top and the size are fixed, so the lit and the dark picture of a pair coincide when they
    // get the same left. Of two visible ones, the one added later is seen.
    void lamp(const std::string& name, const std::string& parent, int left,
              const std::string& picture, bool visible) const {
        Control c = base(name, ControlKind::Lamp, parent, left, 32, 39, 39);
        c.picture = picture;
        c.visible = visible;
        add(c);
    }

    // As large as a key and hidden at creation. It has to be added after the key it covers, or it
    // would lie below it.
    void cover(const std::string& name, const std::string& parent, int left, int top) const {
        Control c = base(name, ControlKind::Plate, parent, left, top, kKey, kKey);
        c.face = colours::button_face;
        c.bevel = Bevel::Raised;
        c.visible = false;
        add(c);
    }

    void pushKey(const std::string& name, int column, int row, const std::string& text) const {
        Control c = base(name, ControlKind::PushKey, controls::Panel1, columnLeft(column),
                         rowTop(row), kKey, kKey);
        c.caption = text;
        c.font = kKeyLetter;
        c.text = colours::window_text;
        c.face = colours::button_face;
        add(c);
    }

    void targetKey(int number, const std::string& parent, int column, int row, bool visible,
                   Colour text) const {
        // The namespace is needed: inside this method the plain name `targetKey` finds the method
        // itself, not the function that composes the key's name.
        Control c = base(marrekstal::targetKey(number), ControlKind::ColourKey, parent,
                         columnLeft(column), rowTop(row), kKey, kKey);
        c.caption = "EEEEE";
        c.text = text;
        c.face = colours::button_face;
        c.visible = visible;
        add(c);
    }

    // Places the key in row 3 of the first panel. Grouped keys all get group 0, so pressing one
    // releases the others, and they may all be up: a second press on the key that is down releases
    // it. An ungrouped key springs back at the release.
    void latchingKey(const std::string& name, int column, const std::string& text, Colour face,
                     Colour caption_colour, const Font& font, bool grouped) const {
        Control c = base(name, ControlKind::LatchingKey, controls::Panel1, columnLeft(column),
                         rowTop(3), kKey, kKey);
        c.caption = text;
        c.face = face;
        c.text = caption_colour;
        c.font = font;
        // Disabled at creation: the panel ignores presses on the key until `setEnabled` allows
        // them.
        c.enabled = false;
        c.grouped = grouped;
        c.group_index = 0;
        c.allow_all_up = grouped;
        add(c);
    }
};

namespace {

// The code display and the letter of the siren program, in their sunken frame.
void addDisplays(const LayoutBuilder& b, const std::string& parent) {
    // The frame goes in before its two labels, since a parent has to precede its children. The
    // labels count from the frame's corner: the code at 8, 0 lands at 320, 56 of the panel, the
    // letter at 144, -1 lands at 456, 55.
    Control frame = b.base(controls::Panel6, ControlKind::Plate, parent, 312, 56, 177, 41);
    frame.face = colours::grey;
    frame.bevel = Bevel::Sunken;
    b.add(frame);
    Control code =
        b.base(controls::alarmnummer, ControlKind::Label, controls::Panel6, 8, 0, 100, 37);
    code.caption = "12345";
    code.font = kDisplay;
    code.text = colours::black;
    code.face = colours::grey;
    b.add(code);
    Control letter =
        b.base(controls::doppelton_label, ControlKind::Label, controls::Panel6, 144, -1, 20, 37);
    letter.caption = "F";
    letter.font = kDisplay;
    letter.text = colours::black;
    letter.face = colours::grey;
    b.add(letter);
}

// The key switch, the keypad, the speak key, the first twenty target keys, the function keys
// with their covers and the two Alarm keys.
void addKeys(const LayoutBuilder& b, const std::string& parent) {
    // Stands in column 9, one step above row 0 (88 - 56 = 32). Its cover follows with the same
    // corner and so lies above it.
    Control key_switch =
        b.base(controls::schluessel_button, ControlKind::GlyphKey, parent, 528, 32, kKey, kKey);
    key_switch.picture = pictures::sch2;
    key_switch.face = colours::button_face;
    b.add(key_switch);
    b.cover(controls::deckel_schluessel, parent, 528, 32);

    // Digits fill three columns row by row. For d = 6 the column is 5 % 3 = 2 and the row 5 / 3 =
    // 1, so the key stands at 136, 144.
    for (int d = 1; d <= 9; ++d) {
        b.pushKey(keypadKey(d), (d - 1) % 3, (d - 1) / 3, std::to_string(d));
    }
    // The 0 stands below the 8 and the L below the 9. Column 0 of this row belongs to the left
    // Alarm key.
    b.pushKey(keypadKey(0), 1, 3, "0");
    b.pushKey(clearKey(), 2, 3, "L");

    Control speak =
        b.base(controls::sprechtaste_button, ControlKind::ColourKey, parent, 528, 88, kKey, kKey);
    speak.caption = "S";
    speak.font = kKeyLetter;
    speak.text = colours::button_text;
    speak.face = colours::button_face;
    b.add(speak);

    // Ten keys a row, starting in row 1. Number 13 gets column 12 % 10 = 2 and row 1 + 12 / 10 =
    // 2. Keys in columns 0 to 3, which are 1 to 4 and 11 to 14, start hidden, as the keypad takes
    // up columns 0 to 2 there; 5 to 10 and 15 to 20 start visible.
    for (int number = 1; number <= kConsoleTargetKeys; ++number) {
        const int column = (number - 1) % kTargetKeysPerRow;
        const bool under_keypad = column < 4;
        b.targetKey(number, parent, column, 1 + (number - 1) / kTargetKeysPerRow, !under_keypad,
                    under_keypad ? colours::button_text : colours::black);
    }

    // The five keys take columns 4 to 8 in the order of the table, so W with i = 2 stands in
    // column 6 at 360. They start with the standard captions, not the Bavarian ones.
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
        const FunctionKey& key = kFunctionKeys[i];
        b.latchingKey(key.name(), 4 + static_cast<int>(i), key.caption, colours::blue,
                      colours::white, kKeyLetter, true);
    }
    // The Alarm keys stand at both ends of the row, columns 0 and 9. Being ungrouped, they neither
    // release the function keys nor stay down.
    b.latchingKey(controls::eGo, 0, "Alarm", colours::red, colours::window_text, kCaption, false);
    b.latchingKey(controls::eGo2, 9, "Alarm", colours::red, colours::window_text, kCaption, false);
    // Uses the same column formula as the keys above, so each cover sits exactly on its key.
    // Change both loops together.
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
        b.cover(kFunctionKeys[i].cover(), parent, columnLeft(4 + static_cast<int>(i)), rowTop(3));
    }
    // Two blank covers in row 3: 192 is column 3, which has no key, and 80 is column 1, the place
    // of the 0 key. Both start hidden like the other covers.
    b.cover(controls::blinddeckel1, parent, 192, 256);
    b.cover(controls::blinddeckel2, parent, 80, 256);
}

// The first panel: the console proper, with its lamps, displays, keypad and function keys.
void addConsolePanel(const LayoutBuilder& b, const std::string& parent) {
    // Lines first: the caption plates lie above them and interrupt them.
    b.line(controls::Panel3, parent, 26, 24, 551, 1);
    b.line(controls::Panel5, parent, 26, 343, 551, 1);
    b.line(controls::Panel2, parent, 26, 348, 551, 1);
    b.line(controls::Panel4, parent, 26, 353, 551, 1);
    b.captionPlate(controls::Panel7, parent, 41, 336, 177, "Marrekstal Simulator");
    b.captionPlate(controls::Panel8, parent, kModel300Plate.left, 336, kModel300Plate.width,
                   kModel300Plate.caption);
    // The "Sirenenauslösung" bracket over the function keys.
    b.line(controls::Panel9, parent, 248, 237, 273, 1, false);
    // The bracket runs from 248, the left edge of column 4, to 521, so its right arm at 520 ends
    // flush with the line. All four parts start hidden and have to be shown or hidden together.
    b.line(controls::Panel11, parent, 248, 237, 1, 15, false);
    b.line(controls::Panel12, parent, 520, 237, 1, 15, false);
    b.captionPlate(controls::Panel10, parent, 314, 225, 139, "Sirenenauslösung", false);

    b.label(controls::Label2, parent, 32, 43, "Kontrolle");
    b.lamp(lamps::alarmfreigabe.lit, parent, 104, pictures::freigabe_an, false);
    b.lamp(lamps::alarmfreigabe.dark, parent, 104, pictures::freigabe_aus, true);
    // Both reception pictures start visible. The dark one is added second and lies above, so the
    // lamp looks dark until the first `setLamp` hides one of them.
    b.lamp(lamps::empfang.lit, parent, 144, pictures::empfang_an, true);
    b.lamp(lamps::empfang.dark, parent, 144, pictures::empfang_aus, true);
    b.lamp(lamps::anaus, parent, 184, pictures::power, true);
    b.lamp(lamps::senden.lit, parent, 224, pictures::senden_an, false);
    b.lamp(lamps::senden.dark, parent, 224, pictures::senden_aus, true);
    b.label(controls::Label1, parent, 345, 32, "Alarmprogramm");

    addDisplays(b, parent);
    addKeys(b, parent);
}

// The second panel of the /400 extension: its own lamps and thirty more target keys.
void addExtensionPanel(const LayoutBuilder& b, const std::string& parent) {
    b.line(controls::Panel14, parent, 23, 24, 554, 1);
    b.line(controls::Panel15, parent, 23, 343, 554, 1);
    b.line(controls::Panel16, parent, 23, 348, 554, 1);
    b.line(controls::Panel17, parent, 23, 353, 554, 1);
    b.captionPlate(controls::Panel18, parent, 38, 336, 177, "Marrekstal Simulator");
    b.captionPlate(controls::Panel19, parent, 385, 336, 177, "Alarmgeber R 7400/400");
    b.label(controls::Label3, parent, 64, 43, "Kontrolle");
    b.lamp(lamps::alarmfreigabe_400.lit, parent, 136, pictures::freigabe_an, false);
    b.lamp(lamps::alarmfreigabe_400.dark, parent, 136, pictures::freigabe_aus, true);
    b.lamp(lamps::empfang_400.lit, parent, 176, pictures::empfang_an, true);
    b.lamp(lamps::empfang_400.dark, parent, 176, pictures::empfang_aus, true);
    b.lamp(lamps::anaus_400, parent, 216, pictures::power, true);
    // The index starts again at 0 for this panel: number 37 gives i = 16, hence column 6 and row 1
    // + 1 = 2, and number 50 ends in column 9 of row 3. No keypad stands here, so all thirty start
    // visible.
    for (int number = kConsoleTargetKeys + 1; number <= kTargetKeys; ++number) {
        const int i = number - kConsoleTargetKeys - 1;
        b.targetKey(number, parent, i % kTargetKeysPerRow, 1 + i / kTargetKeysPerRow, true,
                    colours::black);
    }
}

// A raised panel of 601 x 369 inside the window.
void addPanel(const LayoutBuilder& b, const std::string& name, int left) {
    Control p = b.base(name, ControlKind::Panel, controls::main, left, 0, 601, 369);
    p.bevel = Bevel::RaisedOuterLoweredInner;
    p.face = colours::silver;
    b.add(p);
}

}  // namespace

// Each parent is added before its children: the window, then each panel followed by its contents.
// The second panel starts at 599, overlaps the first by 2 and ends at 599 + 601 = 1200, the
// window's width.
void buildLayout(Panel& panel) {
    const LayoutBuilder b{panel};
    Control window = b.base(controls::main, ControlKind::Window, "", 0, 0, 1200, 369);
    window.face = colours::silver;
    // The panel looks this control up by name at every mouse press to see whether the window is
    // enabled, so it must be there.
    b.add(window);
    addPanel(b, controls::Panel1, 0);
    addConsolePanel(b, controls::Panel1);
    addPanel(b, controls::Panel13, 599);
    addExtensionPanel(b, controls::Panel13);
}

}  // namespace marrekstal
