// SPDX-License-Identifier: GPL-3.0-or-later
// A program ended from outside (SIGTERM, SIGINT from Ctrl+C, SIGHUP of a closed terminal) ends as
// after "Schließen": the signal is an event of the window system's loop, the loop ends, the radio
// is unkeyed on the way out, and the process then dies of the signal, as its caller expects.
#pragma once

#include <functional>

namespace marrekstal {

// Catches the signals from now on and ends the running application's loop on one. Main
// thread, once the application exists.
void endLoopOnSignal();

// Runs `first` on the loop when a signal comes, before the loop ends: what a killed program
// would leave at once (its place on the session bus) is left first. Main thread.
void whenEndedBySignal(std::function<void()> first);

// After everything is torn down: dies of the signal that ended the loop, if one did.
void dieOfCaughtSignal();

}  // namespace marrekstal
