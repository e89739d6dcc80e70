// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's main block: the command line is answered in the terminal, and only a plain
// start opens the window.
#include "app/command_line.h"
#include "app/end_on_signal.h"
#include "app/simulator.h"
#include "runtime/platform.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        marrekstal::answerInStartingConsole();
    }
    if (const auto answered = marrekstal::answerCommandLine(argc, argv)) {
        return *answered;
    }
    const int code = marrekstal::runSimulator(argc, argv);
    marrekstal::dieOfCaughtSignal();
    return code;
}
