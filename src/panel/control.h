// SPDX-License-Identifier: GPL-3.0-or-later
// One control of the front panel as data: its kind, place, caption, font, colours, and the
// flags the console switches (visible, enabled, down). The views paint from nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace marrekstal {

enum class ControlKind {
    Window,       // the main window itself
    Panel,        // Panel1 and Panel13, raised silver panels
    LatchingKey,  // function keys and Alarm keys
    ColourKey,    // target keys and the speak key
    PushKey,      // the keypad
    GlyphKey,     // the key switch
    Lamp,         // one picture of a lamp pair
    Label,
    Plate,  // captions, lines, the display frame, cover plates
};

// A colour of the panel: a fixed RGB value, or one of the platform's system colours.
struct Colour {
    enum class Source { Rgb, ButtonFace, ButtonText, WindowText, GrayText };
    Source source = Source::Rgb;
    std::uint8_t r = 0, g = 0, b = 0;

    static constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Colour{Source::Rgb, r, g, b};
    }
    static constexpr Colour system(Source s) { return Colour{s, 0, 0, 0}; }
    bool operator==(const Colour&) const = default;
    // The colour value the console compares: black is 0, red is 255.
    bool isBlack() const { return source == Source::Rgb && r == 0 && g == 0 && b == 0; }
};

namespace colours {
constexpr Colour silver = Colour::rgb(192, 192, 192);
constexpr Colour grey = Colour::rgb(128, 128, 128);
constexpr Colour blue = Colour::rgb(0, 0, 255);
constexpr Colour red = Colour::rgb(255, 0, 0);
constexpr Colour white = Colour::rgb(255, 255, 255);
constexpr Colour black = Colour::rgb(0, 0, 0);
constexpr Colour yellow = Colour::rgb(255, 255, 0);
constexpr Colour button_face = Colour::system(Colour::Source::ButtonFace);
constexpr Colour button_text = Colour::system(Colour::Source::ButtonText);
constexpr Colour window_text = Colour::system(Colour::Source::WindowText);
constexpr Colour gray_text = Colour::system(Colour::Source::GrayText);
}  // namespace colours

struct Font {
    std::string family = "MS Sans Serif";
    int pixels = 11;  // character height
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// How a plate draws its edge.
enum class Bevel { None, Raised, Sunken, RaisedOuterLoweredInner };

struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    std::string parent;  // "" for the window, else the name of the containing panel
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption;
    Font font;
    Colour face = colours::silver;  // face or background
    Colour text = colours::black;   // caption colour (a target key's fore colour)
    Bevel bevel = Bevel::None;
    std::string picture;  // lamps and the key switch: the name of the picture
    bool visible = true;
    bool enabled = true;
    bool down = false;
    bool tab_stop = false;
    // Latching keys only.
    bool grouped = false;
    int group_index = 0;
    bool allow_all_up = false;
};

}  // namespace marrekstal
