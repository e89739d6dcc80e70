// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's colours on screen: fixed RGB values as they are, and the platform's system
// colours as the classic Windows scheme had them, so the front looks the same everywhere.
#pragma once

#include <QColor>

#include "panel/control.h"

namespace marrekstal {

namespace system_colours {
// The classic grey scheme of Windows 95 to NT: the button face is the panel's own silver,
// so cover plates blend into the front like the blank plates of the device.
inline const QColor button_face{192, 192, 192};
inline const QColor button_text{0, 0, 0};
inline const QColor window_text{0, 0, 0};
inline const QColor gray_text{128, 128, 128};
inline const QColor highlight{255, 255, 255};  // the light edge of a raised face
inline const QColor light{192, 192, 192};      // the inner light edge
inline const QColor shadow{128, 128, 128};     // the inner dark edge
inline const QColor dark_shadow{0, 0, 0};      // the outer dark edge
}  // namespace system_colours

QColor toQcolor(const Colour& colour);

}  // namespace marrekstal
