// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/spoken_panel.h"

#include <array>
#include <string_view>

#include "config/settings_schema.h"
#include "panel/control_names.h"
#include "panel/key_vocabulary.h"

namespace marrekstal {

namespace {

// Every lamp: its lit and its dark picture at one place, and what it tells. The power lamp has
// only its lit picture.
struct Lamp {
    std::string_view lit;
    // Empty for a lamp without a dark picture.
    std::string_view dark;
    const char* name;
};
constexpr std::array<Lamp, 7> kLamps = {{
    {lamps::alarmfreigabe.lit, lamps::alarmfreigabe.dark, "Alarm freigegeben"},
    {lamps::alarmfreigabe_400.lit, lamps::alarmfreigabe_400.dark, "Alarm freigegeben"},
    {lamps::empfang.lit, lamps::empfang.dark, "Empfang"},
    {lamps::empfang_400.lit, lamps::empfang_400.dark, "Empfang"},
    {lamps::senden.lit, lamps::senden.dark, "Senden"},
    {lamps::anaus, "", "Betrieb"},
    {lamps::anaus_400, "", "Betrieb"},
}};

// What the two displays show.
struct Display {
    std::string_view name;
    const char* tells;
};
constexpr std::array<Display, 2> kDisplays = {{
    {controls::alarmnummer, "Rufnummer"},
    {controls::doppelton_label, "Alarmprogramm"},
}};

// The keys that say more than their face.
struct KeyNote {
    std::string_view name;
    const char* note;
};
constexpr std::array<KeyNote, 3> kKeyNotes = {{
    {controls::sprechtaste_button, "Sprechtaste"},
    {controls::eGo, "linke Alarmtaste"},
    {controls::eGo2, "rechte Alarmtaste"},
}};

constexpr std::string_view kKeySwitch = controls::schluessel_button;
constexpr std::string_view kKeySwitchCover = controls::deckel_schluessel;
// The red padlock: the panel is locked.
constexpr std::string_view kLockedPicture = pictures::sch1;
constexpr const char* kKeySwitchName = "Schlüsselschalter";
constexpr const char* kCovered = "abgedeckt";

// Either picture of a pair leads to the same entry, so both controls speak the same lamp state.
const Lamp* findLamp(std::string_view name) {
    for (const Lamp& lamp : kLamps) {
        if (lamp.lit == name || lamp.dark == name) {
            return &lamp;
        }
    }
    return nullptr;
}

// A name the panel lacks counts as not shown instead of throwing.
bool shown(const Panel& panel, std::string_view name) {
    const Control* c = panel.find(std::string(name));
    return c != nullptr && c->visible;
}

// A lamp is lit when its lit picture shows and its dark one, which lies above it, does not.
bool lit(const Panel& panel, const Lamp& lamp) {
    // With both pictures visible, as for reception at creation, the lamp counts as dark. A lamp
    // without a dark picture depends on its lit one alone.
    return shown(panel, lamp.lit) && (lamp.dark.empty() || !shown(panel, lamp.dark));
}

// A function key by its face: the letter and the program the target key editor names.
std::string functionKeyName(const FunctionKey& key, const std::string& caption) {
    // The index found here also selects the name, so `kTargetKindNames` must keep the order of
    // `kTargetKinds`. The caption tells the two entries of the W key apart: "W" finds entry 3, "K"
    // finds entry 4. Keys are compared by address, so `key` has to be the element of
    // `kFunctionKeys` itself, not a copy.
    for (std::size_t i = 0; i < kTargetKinds.size(); ++i) {
        if (kTargetKinds[i].key == &key && caption == kTargetKinds[i].letter()) {
            return caption + " – " + kTargetKindNames[i];
        }
    }
    return caption;
}

// Returns the table's own element, as the comparison by address in `functionKeyName` requires.
const FunctionKey* functionKeyOf(std::string_view name) {
    for (const FunctionKey& key : kFunctionKeys) {
        if (key.name() == name) {
            return &key;
        }
    }
    return nullptr;
}

const FunctionKey* functionKeyCoveredBy(std::string_view cover) {
    for (const FunctionKey& key : kFunctionKeys) {
        if (key.cover() == cover) {
            return &key;
        }
    }
    return nullptr;
}

// An empty result means that the key has no cover.
std::string coverOf(const Control& key) {
    if (key.name == kKeySwitch) {
        return std::string(kKeySwitchCover);
    }
    if (const FunctionKey* f = functionKeyOf(key.name)) {
        return f->cover();
    }
    return "";
}

std::string keyName(const Control& key) {
    if (key.name == kKeySwitch) {
        return kKeySwitchName;
    }
    if (const FunctionKey* f = functionKeyOf(key.name)) {
        return functionKeyName(*f, key.caption);
    }
    // Any other name gives 0 and falls through to the plain caption. Key 5 with the caption
    // "EEEEE" is spoken as "EEEEE – Zieltaste 5", and without a caption as "Zieltaste 5".
    if (const int n = targetKeyNumber(key.name); n > 0) {
        const std::string number = "Zieltaste " + std::to_string(n);
        return key.caption.empty() ? number : key.caption + " – " + number;
    }
    return key.caption;
}

// The description is written in rising priority: the key's note, then the state of the key switch,
// then the cover. Later steps overwrite earlier ones, so their order matters.
SpokenControl speakKey(const Panel& panel, const Control& key) {
    SpokenControl s;
    s.name = keyName(key);
    for (const KeyNote& note : kKeyNotes) {
        if (note.name == key.name) {
            s.description = note.note;
        }
    }
    if (key.name == clearKey()) {
        s.description = "Eingabe löschen";
    }
    switch (key.kind) {
        case ControlKind::LatchingKey:
            s.role = SpokenRole::ToggleButton;
            s.checked = key.down;
            break;
        case ControlKind::GlyphKey:
            s.role = SpokenRole::ToggleButton;
            // The picture is the only place this state is read from. The layout starts with
            // another picture, so a new panel says "offen".
            s.checked = key.picture == kLockedPicture;
            s.description = s.checked ? "gesperrt" : "offen";
            break;
        case ControlKind::ColourKey:
            // A target key is selected while its text is not black; the speak key only clicks.
            s.role = targetKeyNumber(key.name) > 0 ? SpokenRole::ToggleButton : SpokenRole::Button;
            s.checked = s.role == SpokenRole::ToggleButton && !key.text.isBlack();
            break;
        default:
            s.role = SpokenRole::Button;
            break;
    }
    // A key counts as covered only while its cover is visible; then "abgedeckt" replaces whatever
    // was said before.
    const std::string cover = coverOf(key);
    s.covered = !cover.empty() && shown(panel, cover);
    if (s.covered) {
        s.description = kCovered;
    }
    // The same three conditions under which `Panel::mousePress` accepts a press, so keep them in
    // step. The cover is not among them.
    s.takes_press = key.enabled && key.visible && panel.at(controls::main).enabled;
    return s;
}

// The tests run from the most to the least specific: a caption wins over any bevel, a sunken plate
// is the frame of the displays, a raised one is a cover, and what remains is a line.
SpokenControl speakPlate(const Panel& panel, const Control& plate) {
    SpokenControl s;
    if (!plate.caption.empty()) {
        s.role = SpokenRole::Label;
        s.name = plate.caption;
        s.text = plate.caption;
    } else if (plate.bevel == Bevel::Sunken) {
        s.role = SpokenRole::Group;
        s.name = "Anzeige";
    } else if (plate.bevel == Bevel::Raised) {
        // A cover plate: it says which key it stands for.
        s.role = SpokenRole::Label;
        if (plate.name == kKeySwitchCover) {
            s.name = std::string(kKeySwitchName) + ": " + kCovered;
        } else if (const FunctionKey* f = functionKeyCoveredBy(plate.name)) {
            // The caption comes from the key as it is now, so the cover of the W key names K once
            // the key's caption has been changed to it.
            s.name = functionKeyName(*f, panel.at(f->name()).caption) + ": " + kCovered;
        } else {
            s.name = "Blinddeckel";
        }
        s.text = s.name;
    } else {
        s.role = SpokenRole::Separator;
    }
    return s;
}

}  // namespace

// Builds the answer afresh from the panel's present state and keeps nothing, so it has to be asked
// again after a change.
SpokenControl speak(const Panel& panel, const Control& control) {
    switch (control.kind) {
        case ControlKind::Window: {
            SpokenControl s;
            s.role = SpokenRole::Panel;
            s.name = control.caption;
            return s;
        }
        case ControlKind::Panel: {
            // Each half is named by its model plate.
            SpokenControl s;
            s.role = SpokenRole::Panel;
            const Control* plate = panel.find(control.name == controls::Panel13 ? controls::Panel19
                                                                                : controls::Panel8);
            // Read from the plate at each call, so a new model caption is spoken at once. Without
            // the plate the control's own name stands in.
            s.name = plate != nullptr ? plate->caption : control.name;
            return s;
        }
        case ControlKind::LatchingKey:
        case ControlKind::ColourKey:
        case ControlKind::PushKey:
        case ControlKind::GlyphKey:
            return speakKey(panel, control);
        case ControlKind::Lamp: {
            SpokenControl s;
            s.role = SpokenRole::Indicator;
            // A lamp control that is not in `kLamps` stays an indicator without a name.
            if (const Lamp* lamp = findLamp(control.name)) {
                s.checked = lit(panel, *lamp);
                s.name = std::string(lamp->name) + (s.checked ? ": an" : ": aus");
            }
            return s;
        }
        case ControlKind::Label: {
            SpokenControl s;
            s.role = SpokenRole::Label;
            s.name = control.caption;
            s.text = control.caption;
            // Only the two display labels get a description, which says what the shown number or
            // letter means. Other labels speak just their caption.
            for (const Display& display : kDisplays) {
                if (display.name == control.name) {
                    s.description = display.tells;
                }
            }
            return s;
        }
        case ControlKind::Plate:
            return speakPlate(panel, control);
    }
    // Reached only by a kind that the switch does not list.
    return {};
}

}  // namespace marrekstal
