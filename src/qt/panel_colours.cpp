// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/panel_colours.h"

namespace marrekstal {

// Turns a model colour into one to paint with: a system source picks its fixed shade and ignores
// r, g and b, while Rgb leaves the switch and uses them.
QColor toQcolor(const Colour& colour) {
    switch (colour.source) {
        case Colour::Source::ButtonFace:
            return system_colours::button_face;
        case Colour::Source::ButtonText:
            return system_colours::button_text;
        case Colour::Source::WindowText:
            return system_colours::window_text;
        case Colour::Source::GrayText:
            return system_colours::gray_text;
        case Colour::Source::Rgb:
            break;
    }
    return QColor(colour.r, colour.g, colour.b);
}

}  // namespace marrekstal
