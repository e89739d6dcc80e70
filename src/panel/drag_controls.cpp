#include "panel/drag_controls.h"

#include <array>
#include <string_view>

namespace marrekstal {

namespace {
// The two panels, the captions, the display and the dark lamps; a lit lamp lies above its dark
// picture, so a press on a lamp drags only while the lamp is dark.
constexpr std::array<std::string_view, 19> kDragControls = {
    "Panel1",
    "Panel13",
    "Label1",
    "Label2",
    "Label3",
    "alarmfreigabeaus",
    "alarmfreigabeaus_400",
    "empfang_aus",
    "empfang_aus_400",
    "anaus",
    "anaus_400",
    "sendenaus",
    "Panel6",
    "alarmnummer",
    "doppelton_label",
    "Panel7",
    "Panel8",
    "Panel18",
    "Panel19",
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
