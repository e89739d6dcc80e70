// The simulator as a whole: the application, the console with its window, the three dialogs
// (hidden until asked for), sound through SDL2, and the event loop until the main window closes.
#pragma once

#include <functional>

namespace marrekstal {

class Tmain;
class SdlSoundDeviceFactory;

struct SimulatorHooks {
    // Runs once the console exists, before its creation handler: for measuring tools.
    std::function<void(Tmain&, SdlSoundDeviceFactory&)> created;
};

int run_simulator(int argc, char** argv, const SimulatorHooks& hooks = {});

}  // namespace marrekstal
