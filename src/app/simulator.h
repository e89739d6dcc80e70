// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator as a whole: the application, the console with its window, the three dialogs
// (hidden until asked for), sound through the chosen sound card, and the event loop until the main
// window closes.
#pragma once

#include <functional>

namespace marrekstal {

class Tmain;
class PanelInput;
class CardStreamFactory;

// For measuring tools.
struct SimulatorHooks {
    // Runs once the console exists, before its creation handler.
    std::function<void(Tmain&, CardStreamFactory&)> created;
    // Where the window's mouse goes instead of straight to the console; it passes every press
    // and release on to the console. Null: straight to the console.
    PanelInput* mouse = nullptr;
};

int runSimulator(int argc, char** argv, const SimulatorHooks& hooks = {});

}  // namespace marrekstal
