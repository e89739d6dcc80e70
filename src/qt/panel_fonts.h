// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's fonts: "MS Sans Serif" as the scalable Tahoma that Wine ships, "Courier New" as
// Liberation Mono, each at the character height in pixels that the panel gives.
#pragma once

#include <QFont>
#include <QString>

#include "panel/control.h"

namespace marrekstal {

// The face that stands in for one of the panel's font families (the family itself when it is
// installed under its own name). Loads Wine's Tahoma by path when fontconfig does not list it.
QString panelFontFamily(const std::string& family);
QFont panelFont(const Font& font);

}  // namespace marrekstal
