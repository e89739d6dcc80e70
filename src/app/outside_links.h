// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the console from outside its window, where the build has it: the control
// service on the session bus with its --press client (D-Bus), and the radio's PTT line
// (Hamlib). A build without one gets its stand-in from links/, which says what is missing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/radio_dialog.h"
#include "runtime/scheduler.h"
#include "signal/transmitter.h"

namespace marrekstal {

class Tmain;

// Hears the console's events beside its window.
class ConsoleEventListener {
  public:
    virtual ~ConsoleEventListener() = default;
    virtual void alarmStarted(const std::vector<std::string>& codes,
                              const std::string& program) = 0;
    virtual void callSent(const std::string& code) = 0;
    virtual void backAtRest() = 0;
    // The sound card failed with `text`, as the operator was told.
    virtual void soundFailed(const std::string& text) = 0;
    // A control of the panel changed: what a script may ask of the console has moved on.
    virtual void consoleChanged() = 0;
    // The program goes: a script waiting for its answer hears it, as from a killed one.
    virtual void programEnding() = 0;
};

// The control service for `console`, offered once the console stands whole; `raise` brings the
// window forward for a second launch. Null when it could not be offered or the build has none.
std::unique_ptr<ConsoleEventListener> offerControlService(Tmain& console, Scheduler& loop,
                                                          std::function<void()> raise);

// A second launch: whether an instance already running took the launch (its window came
// forward), so that this one has nothing more to do. False where the build has no bus.
bool activateRunningInstance();

// `marrekstal --press`: the exit code, as the help says.
int pressKeysInRunningSimulator(int argc, char** argv, const std::string& keys, bool wait);

// The radio as the console and its dialog use it. `transmitter` outlives the console.
struct RadioLink {
    std::unique_ptr<Transmitter> transmitter;  // null: no radio to key
    // The rig models to choose from, asked for once the panel shows (the list takes a while);
    // null: none.
    std::function<std::vector<RigChoice>()> models;
    RadioDialog::Tester tester;  // null: the dialog's test says there is no radio library
};
RadioLink makeRadioLink(Scheduler& loop);

// What this build lacks, for --help: empty where it has the link.
extern const char* const kWithoutBus;
extern const char* const kWithoutRadio;
// How --press reaches the running simulator, for --help: "über den Sitzungsbus".
extern const char* const kPressRoute;

}  // namespace marrekstal
