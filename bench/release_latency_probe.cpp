// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator with a stopwatch: prints, on standard output, when each key's release reached
// the console ("click_NAME") and when each stream's first sample went to the sound server, on
// the steady clock (CLOCK_MONOTONIC). For bench/release_latency.sh and
// bench/click_under_bus_flood.sh only.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "app/simulator.h"
#include "card/card_stream.h"
#include "console/tmain.h"

namespace {

double seconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

std::mutex output;

void say(const char* what, double at) {
    std::lock_guard lock(output);
    std::printf("%s %.6f\n", what, at);
    std::fflush(stdout);
}

// The window's mouse on its way to the console: a key's release runs its click.
class StopwatchMouse : public marrekstal::PanelInput {
  public:
    marrekstal::PanelInput* console = nullptr;

    void mousePress(const std::string& name) override { console->mousePress(name); }
    void mouseRelease(const std::string& name, bool inside) override {
        say(("click_" + name).c_str(), seconds(std::chrono::steady_clock::now()));
        console->mouseRelease(name, inside);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace marrekstal;
    StopwatchMouse mouse;
    SimulatorHooks hooks;
    hooks.mouse = &mouse;
    hooks.created = [&mouse](Tmain& console, CardStreamFactory& sound) {
        mouse.console = &console;
        sound.setStreamStartLog([](const std::string& stream, CardStream::Clock::time_point at) {
            say(stream == "AudioOut1" ? "first_sample_AudioOut1" : "first_sample_Doppelton_Out",
                seconds(at));
        });
    };
    return runSimulator(argc, argv, hooks);
}
