// marrekstal-render: runs the real console in virtual time and writes what the sound card
// would get as a WAVE file, without a window or a sound card.
#include <cstdio>
#include <string>
#include <vector>

#include "console/tmain.h"
#include "runtime/utf8.h"
#include "runtime/virtual_scheduler.h"
#include "runtime/whole_file.h"
#include "signal/virtual_sound_device.h"
#include "signal/wav.h"

using namespace marrekstal;

namespace {

constexpr const char* kUsage =
    "Aufruf: marrekstal-render [--ccir] CODE AUSGABE.wav\n"
    "  CODE         die fünf Zeichen des Fünftonrufs, z. B. 12345\n"
    "  --ccir       CCIR-Töne statt ZVEI\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "marrekstal-render: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

class CollectedMessages : public ErrorSink {
public:
    void report(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

}  // namespace

int main(int argc, char** argv) {
    bool ccir = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ccir") {
            ccir = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage("unbekannte Option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        return usage("CODE und AUSGABE.wav erwartet");
    }
    const std::string& code = positional[0];
    const std::string& output = positional[1];
    if (utf8_length(code) != 5) {
        return usage("CODE muss genau fünf Zeichen haben: '" + code + "'");
    }

    VirtualScheduler loop;
    CollectedMessages messages;
    loop.setErrorSink(&messages);
    VirtualSoundDeviceFactory sound(loop);
    // The settings a missing settings file gives.
    Tmain console(ConsolePorts{loop, sound, messages, "/nonexistent/kavtal.ini"});
    loop.dispatch([&] { console.FormCreate(); });
    if (ccir) {
        console.settings().tonsystem = "1";
    }

    console.panel().setCaption("alarmnummer", code);
    loop.dispatch([&] { console.fuenfton_senden(); });
    loop.runWhile([&] { return console.audioOut1()->Running(); }, ms_to_ticks(60'000));
    loop.runUntil(loop.now());
    for (const std::string& text : messages.texts) {
        std::fprintf(stderr, "marrekstal-render: %s\n", text.c_str());
    }

    const std::vector<std::int16_t> samples = sound.device("AudioOut1")->playedSamples();
    std::string reason;
    if (!write_file_whole(output, wav_image(samples, SoundDevice::kFrameRate, 1), reason)) {
        std::fprintf(stderr, "marrekstal-render: %s kann nicht geschrieben werden: %s\n",
                     output.c_str(), reason.c_str());
        return 1;
    }
    return messages.texts.empty() ? 0 : 1;
}
