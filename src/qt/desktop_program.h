// SPDX-License-Identifier: GPL-3.0-or-later
// How the simulator shows itself on the desktop: its application id, which ties its windows to
// the desktop entry, its icon on every window and message box, and Qt's own texts in German.
#pragma once

#include <QIcon>

namespace marrekstal {

// The program's icon at every size it comes with; empty when none is there.
QIcon programIcon();

// Sets the desktop file name, the window icon and Qt's German translation for the whole
// application; call once the application exists, before the first window.
void appearAsDesktopProgram();

}  // namespace marrekstal
