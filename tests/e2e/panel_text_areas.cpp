// SPDX-License-Identifier: GPL-3.0-or-later
// Prints where the panel shows text at idle for a kavtal.ini (none: the defaults), one
// rectangle a line, "left top width height" in the window's pixels: every control that shows a
// caption, and the lettered lamp, from the panel's own layout as the console shapes it. A test of a
// screenshot leaves these out where fonts differ and compares every other pixel. Usage:
// panel_text_areas [KAVTAL.INI]
#include <cstdio>
#include <string>

#include "console/tmain.h"
#include "render/headless_console.h"
#include "runtime/utf8.h"

namespace {

// A key's rings and edges stay compared: only the face inside them carries its caption.
constexpr int kKeyEdge = 4;
// The readiness lamp's cap is lettered "Alarm" over "freig." inside its black frame.
constexpr int kLampFrame = 1;

bool lettered(const marrekstal::Control& control) {
    return control.kind == marrekstal::ControlKind::Lamp &&
           (control.picture == marrekstal::pictures::freigabe_an ||
            control.picture == marrekstal::pictures::freigabe_aus);
}

bool isKey(marrekstal::ControlKind kind) {
    using marrekstal::ControlKind;
    return kind == ControlKind::LatchingKey || kind == ControlKind::ColourKey ||
           kind == ControlKind::PushKey;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace marrekstal;
    HeadlessConsole headless;
    const Tmain& console = headless.start(SettingsSource(argc > 1 ? argv[1] : ""));
    headless.loop.runUntil(headless.loop.now());
    const Panel& panel = console.panel();
    for (const auto& control : panel.controls()) {
        if ((control->caption.empty() && !lettered(*control)) ||
            control->kind == ControlKind::Window) {
            continue;
        }
        // Shown only where it and every panel it lies on are visible.
        bool shown = control->visible;
        int left = control->left;
        int top = control->top;
        for (const Control* parent = panel.find(control->parent); parent != nullptr && shown;
             parent = panel.find(parent->parent)) {
            shown = parent->visible;
            if (parent->kind != ControlKind::Window) {
                left += parent->left;
                top += parent->top;
            }
        }
        if (!shown) {
            continue;
        }
        const int edge = isKey(control->kind) ? kKeyEdge : lettered(*control) ? kLampFrame : 0;
        int width = control->width - 2 * edge;
        int height = control->height - 2 * edge;
        if (control->kind == ControlKind::Label && width == 0) {
            // A label takes the size of its text, which its font decides: room for characters
            // two thirds as wide as the font is high (a sans serif's are about half), and the
            // line's height with its descenders.
            width = static_cast<int>(utf8Length(control->caption)) * control->font.pixels * 2 / 3;
            height = control->font.pixels * 3 / 2 + 2;
        }
        std::printf("%d %d %d %d\n", left + edge, top + edge, width, height);
    }
    return 0;
}
