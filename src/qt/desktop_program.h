// SPDX-License-Identifier: GPL-3.0-or-later
// How the simulator shows itself on the desktop: its application id, which ties its windows to
// the desktop entry, its icon on every window and message box, and Qt's own texts in German.
#pragma once

#include <QIcon>

namespace marrekstal {

// The program's icon at every size it comes with; empty when none is there.
QIcon programIcon();

// Sets the desktop file name and Qt's German translation for the whole application; call once
// the application exists, before the first window.
void appearAsDesktopProgram();

// Sets the icon of every window and message box, those open included. Decoding it at every
// size and handing each to the window system takes longer than a bare window takes to show, so
// the program calls it once its panel has shown.
void showProgramIcon();

}  // namespace marrekstal
