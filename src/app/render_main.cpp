// marrekstal-render: runs the real console in virtual time and writes what the sound card
// would get as a WAVE file at 22050 Hz, without a window or a sound card.
#include <cstdio>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "console/tmain.h"
#include "runtime/utf8.h"
#include "runtime/virtual_scheduler.h"
#include "runtime/whole_file.h"
#include "signal/mixdown.h"
#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"
#include "signal/wav.h"

using namespace marrekstal;

namespace {

const std::string kUsage =
    std::string(
        "Aufruf: marrekstal-render [--ccir] CODE AUSGABE.wav\n"
        "        marrekstal-render [--settings KAVTAL.INI] --keys TASTEN AUSGABE.wav\n"
        "  CODE         die fünf Zeichen des Fünftonrufs, z. B. 12345\n"
        "  --ccir       CCIR-Töne statt ZVEI\n"
        "  --settings   die Einstellungsdatei (ohne: die Voreinstellungen einer "
        "fehlenden Datei)\n"
        "  --keys       die Tasten des Bedieners der Reihe nach, z. B. \"12345 F "
        "alarm\":\n"
        "               ") +
    kKeyScriptWords +
    "\nGeschrieben wird alles von der ersten Taste, die klingt (Sprechtaste oder Auslösung),\n"
    "bis zur Ruhe des Geräts und dem Ende des letzten Klangs.\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "marrekstal-render: %s\n%s", problem.c_str(), kUsage.c_str());
    return 2;
}

struct Options {
    bool ccir = false;
    std::string settings = "/nonexistent/kavtal.ini";  // the defaults of a missing file
    std::optional<std::string> keys;
    std::vector<std::string> positional;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ccir") {
            options.ccir = true;
        } else if (arg == "--settings" || arg == "--keys") {
            if (i + 1 >= argc) {
                return usage(arg + " ohne Wert");
            }
            const std::string value = argv[++i];
            if (arg == "--keys") {
                options.keys = value;
            } else {
                options.settings = value;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage.c_str(), stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unbekannte Option " + arg);
        } else {
            options.positional.push_back(arg);
        }
    }

    std::vector<std::string> keys;
    std::string code;
    if (options.keys) {
        if (options.positional.size() != 1 || options.ccir) {
            return usage("mit --keys nur AUSGABE.wav erwartet (Tonfolge über --settings)");
        }
        std::string reason;
        const auto parsed = parse_key_script(*options.keys, reason);
        if (!parsed) {
            return usage(reason);
        }
        keys = *parsed;
    } else {
        if (options.positional.size() != 2) {
            return usage("CODE und AUSGABE.wav erwartet");
        }
        code = options.positional[0];
        if (utf8_length(code) != 5) {
            return usage("CODE muss genau fünf Zeichen haben: '" + code + "'");
        }
    }
    const std::string& output = options.positional.back();

    VirtualScheduler loop;
    RecordingErrorSink errors;
    RecordingErrorSink messages;
    loop.setErrorSink(&errors);
    VirtualSoundDeviceFactory sound(loop);
    VirtualClipPlayer clips(loop);
    Tmain console(ConsolePorts{loop, sound, messages, options.settings, &clips, nullptr});
    loop.dispatch([&] { console.FormCreate(); });
    loop.runUntil(loop.now());

    std::optional<Ticks> released;
    if (options.keys) {
        released = play_key_script(console, loop, keys);
    } else {
        // The plain form: the code in the display, the call alone.
        if (options.ccir) {
            console.settings().tonsystem = "1";
        }
        console.panel().setCaption("alarmnummer", code);
        released = loop.now();
        loop.dispatch([&] { console.fuenfton_senden(); });
        loop.runWhile([&] { return console.audioOut1()->Running(); },
                      loop.now() + ms_to_ticks(60'000));
        loop.runUntil(loop.now());
    }
    if (released) {
        loop.runWhile([&] { return !console.atRest(); }, loop.now() + ms_to_ticks(600'000));
        loop.runUntil(loop.now());
    }
    for (const auto* list : {&errors.texts, &messages.texts}) {
        for (const std::string& text : *list) {
            std::fprintf(stderr, "marrekstal-render: %s\n", text.c_str());
        }
    }

    // From the release to idle; the plain form ends with the call's last heard buffer.
    const Ticks from = released.value_or(loop.now());
    Ticks until = loop.now();
    if (options.keys && !clips.started().empty()) {
        // The speak key's lamps go out long before its radio sound ends: the clip is heard whole.
        const auto& last = clips.started().back();
        if (const auto wav = parse_wav(last.image); wav && wav->rate > 0 && wav->channels > 0) {
            const auto frames = static_cast<Ticks>(wav->samples.size() / wav->channels);
            until = std::max(until, last.at + samples_to_ticks(frames, wav->rate));
        }
    }
    if (!options.keys) {
        until = from;
        for (const PlayedRun& run : sound.device("AudioOut1")->played()) {
            until = std::max(until, run.end());
        }
    }
    const std::vector<std::int16_t> track =
        mix_down({&sound.device("AudioOut1")->played(), &sound.device("Doppelton_Out")->played()},
                 clips.started(), from, until);
    std::string reason;
    if (!write_file_whole(output, wav_image(track, SoundDevice::kFrameRate, 1), reason)) {
        std::fprintf(stderr, "marrekstal-render: %s kann nicht geschrieben werden: %s\n",
                     output.c_str(), reason.c_str());
        return 1;
    }
    return errors.texts.empty() && messages.texts.empty() ? 0 : 1;
}
