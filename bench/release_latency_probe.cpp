// The simulator with a stopwatch: prints, on standard output, when an Alarm key's click ran and
// when each stream's first sample went to the sound server, on the steady clock
// (CLOCK_MONOTONIC). For bench/release_latency.sh only.
#include <chrono>
#include <cstdio>
#include <mutex>

#include "app/simulator.h"
#include "console/tmain.h"
#include "sdl/sdl_sound_device.h"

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

}  // namespace

int main(int argc, char** argv) {
    using namespace marrekstal;
    SimulatorHooks hooks;
    hooks.created = [](Tmain& console, SdlSoundDeviceFactory& sound) {
        for (const char* key : {"eGo", "eGo2"}) {
            console.panel().onClick(key, [&console, key] {
                say(key[3] == '2' ? "click_eGo2" : "click_eGo",
                    seconds(std::chrono::steady_clock::now()));
                key[3] == '2' ? console.eGo2Click() : console.eGoClick();
            });
        }
        sound.setStreamStartLog(
            [](const std::string& stream, SdlSoundDevice::Clock::time_point at) {
                say(stream == "AudioOut1" ? "first_sample_AudioOut1" : "first_sample_Doppelton_Out",
                    seconds(at));
            });
    };
    return run_simulator(argc, argv, hooks);
}
