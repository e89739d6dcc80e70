// SPDX-License-Identifier: GPL-3.0-or-later
// A window program on Windows has no signals to end it: it is ended by its window, by the
// session's end (which Qt turns into closing the window) or by the task manager, which no
// program hears. So nothing is caught, and nothing is died of.
#include "app/end_on_signal.h"

namespace marrekstal {

void endLoopOnSignal() {}

void whenEndedBySignal(std::function<void()>) {}

void dieOfCaughtSignal() {}

}  // namespace marrekstal
