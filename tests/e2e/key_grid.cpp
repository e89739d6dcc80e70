// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the panel's key grid as shell assignments, so that the end-to-end scripts click and
// read the keys where the layout puts them.
#include <cstdio>

#include "panel/panel.h"

int main() {
    std::printf("KEY_GRID_LEFT=%d\nKEY_GRID_TOP=%d\nKEY_GRID_STEP=%d\n", marrekstal::kKeyGridLeft,
                marrekstal::kKeyGridTop, marrekstal::kKeyGridStep);
    return 0;
}
