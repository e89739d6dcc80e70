// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/drag_controls.h"

#include <array>
#include <string_view>

#include "panel/control_names.h"

namespace marrekstal {

namespace {
// The two panels, the captions, the display and the dark lamps; a lit lamp lies above its dark
// picture, so a press on a lamp drags only while the lamp is dark.
constexpr std::array<std::string_view, 19> kDragControls = {
    controls::Panel1,
    controls::Panel13,
    controls::Label1,
    controls::Label2,
    controls::Label3,
    lamps::alarmfreigabe.dark,
    lamps::alarmfreigabe_400.dark,
    lamps::empfang.dark,
    lamps::empfang_400.dark,
    lamps::anaus,
    lamps::anaus_400,
    lamps::senden.dark,
    controls::Panel6,
    controls::alarmnummer,
    controls::doppelton_label,
    controls::Panel7,
    controls::Panel8,
    controls::Panel18,
    controls::Panel19,
};
}  // namespace

bool dragsWindow(const std::string& control_name) {
    for (const std::string_view name : kDragControls) {
        if (name == control_name) {
            return true;
        }
    }
    return false;
}

}  // namespace marrekstal
