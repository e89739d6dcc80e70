// marrekstal-render: runs the real console in virtual time and writes what the sound card
// would get as a WAVE file at 22050 Hz, without a window or a sound card.
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/settings_schema.h"
#include "config/settings_source.h"
#include "console/tmain.h"
#include "identity/program_identity.h"
#include "panel/control_names.h"
#include "render/timeline.h"
#include "runtime/platform.h"
#include "runtime/utf8.h"
#include "runtime/virtual_scheduler.h"
#include "runtime/whole_file.h"
#include "script/key_script.h"
#include "signal/mixdown.h"
#include "signal/recording_transmitter.h"
#include "signal/virtual_clip_player.h"
#include "signal/virtual_sound_device.h"
#include "signal/wav.h"

using namespace marrekstal;

namespace {

const std::string kUsage =
    std::string(
        "Aufruf: marrekstal-render [--tones NAME | --ccir] [--timeline BILD.svg] CODE "
        "[AUSGABE.wav]\n"
        "        marrekstal-render [--settings KAVTAL.INI] [--timeline BILD.svg] [--ptt-log]\n"
        "                          --keys TASTEN [AUSGABE.wav]\n"
        "        marrekstal-render --help | --version\n"
        "  CODE         die fünf Zeichen des Fünftonrufs, z. B. 12345\n"
        "  --tones      das Tonsystem statt ZVEI1: ") +
    std::string(toneSystemNames()) +
    "\n"
    "  --ccir       kurz für --tones CCIR\n"
    "  --settings   die Einstellungsdatei (ohne: die Voreinstellungen einer fehlenden Datei)\n"
    "  --keys       die Tasten des Bedieners der Reihe nach, z. B. \"12345 F alarm\":\n"
    "               " +
    kKeyScriptWords +
    "\n  --timeline   ein Bild des Ablaufs als SVG: jeder Ton als Balken bei seiner Frequenz,\n"
    "               die Sendezeit des Funkgeräts als Band\n"
    "  --ptt-log    wann das Funkgerät getastet und freigegeben wird, in Sekunden ab 0 der\n"
    "               WAVE-Datei, auf der Standardausgabe (Abschnitt [Funkgeraet] der "
    "Einstellungen)\n"
    "  AUSGABE.wav  die WAVE-Datei, oder - für die Standardausgabe; mit --timeline entbehrlich\n"
    "  --help       diese Hilfe;  --version  die Version\n"
    "Das Pult des Marrekstal Simulators läuft in virtueller Zeit, ohne Fenster und Soundkarte;\n"
    "die WAVE-Datei (22050 Hz, 16 Bit, mono) hält, was die Soundkarte bekäme.\n"
    "Geschrieben wird alles von der ersten Taste, die klingt (Sprechtaste oder Auslösung),\n"
    "bis zur Ruhe des Geräts und dem Ende des letzten Klangs.\n";

// Exit codes: 0 written, 1 nothing written, 2 wrong use.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongUse = 2;

// One message on stderr. The console's texts break lines with a carriage return (or a line
// feed followed by one); every other control character shows as an escape.
void say(const std::string& text) {
    std::string line = "marrekstal-render: ";
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' &&
            !(text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r')) {
            continue;
        }
        line += escapedForTerminal(std::string_view(text).substr(start, i - start));
        if (end) {
            break;
        }
        line += "\n  ";
        if (text[i] == '\n' || (i + 1 < text.size() && text[i + 1] == '\n')) {
            ++i;  // the pair is one line break
        }
        start = i + 1;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int usage(const std::string& problem) {
    say(problem);
    std::fputs(kUsage.c_str(), stderr);
    return kWrongUse;
}

struct Options {
    const ToneSystem* tones = nullptr;    // --tones or --ccir
    std::optional<std::string> settings;  // without: the defaults of a missing file
    std::optional<std::string> keys;
    std::optional<std::string> timeline;
    bool ptt_log = false;
    std::vector<std::string> positional;
    std::vector<std::string> script;  // the keys parsed
    std::string code;
    std::string output;
};

// The command line into options; an exit code when there is nothing to render.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    static const option long_options[] = {{"ccir", no_argument, nullptr, 'c'},
                                          {"settings", required_argument, nullptr, 's'},
                                          {"tones", required_argument, nullptr, 'o'},
                                          {"keys", required_argument, nullptr, 'k'},
                                          {"timeline", required_argument, nullptr, 't'},
                                          {"ptt-log", no_argument, nullptr, 'p'},
                                          {"help", no_argument, nullptr, 'h'},
                                          {"version", no_argument, nullptr, 'v'},
                                          {nullptr, 0, nullptr, 0}};
    // Its own messages are German: getopt_long stays silent and reports through ':' and '?'.
    opterr = 0;
    int index = 0;
    for (int option; (option = getopt_long(argc, argv, ":hv", long_options, &index)) != -1;) {
        const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        switch (option) {
            case 'c':
                options.tones = &kCcir;
                break;
            case 'o':
                options.tones = findToneSystem(optarg);
                if (options.tones == nullptr) {
                    return usage("unbekanntes Tonsystem '" + echoed(optarg) + "' (" +
                                 std::string(toneSystemNames()) + ")");
                }
                break;
            case 's':
                options.settings = optarg;
                break;
            case 'k':
                options.keys = optarg;
                break;
            case 't':
                options.timeline = optarg;
                break;
            case 'p':
                options.ptt_log = true;
                break;
            case 'h':
                std::fputs(kUsage.c_str(), stdout);
                return kDone;
            case 'v':
                std::fputs(("marrekstal-render " + std::string(kReleaseVersion) + "\n").c_str(),
                           stdout);
                return kDone;
            case ':':
                return usage(echoed(given) + " ohne Wert");
            default:
                return usage("unbekannte Option " +
                             echoed(optopt != 0 ? std::string("-") + char(optopt) : given));
        }
    }
    for (int i = optind; i < argc; ++i) {
        options.positional.push_back(argv[i]);
    }

    // With a picture the WAVE file may be left out.
    const std::size_t outputs = options.timeline ? 0 : 1;
    if (options.timeline && options.timeline->empty()) {
        return usage("BILD.svg ist leer");
    }
    if (options.keys) {
        if (options.positional.size() < outputs || options.positional.size() > 1 || options.tones) {
            return usage("mit --keys nur AUSGABE.wav erwartet (Tonfolge über --settings)");
        }
        std::string reason;
        auto parsed = parseKeyScript(*options.keys, reason);
        if (!parsed) {
            return usage(reason);
        }
        options.script = std::move(*parsed);
    } else {
        if (options.positional.size() < 1 + outputs || options.positional.size() > 2) {
            return usage("CODE und AUSGABE.wav erwartet");
        }
        options.code = options.positional[0];
        if (!utf8WellFormed(options.code)) {
            return usage("CODE ist kein gültiger UTF-8-Text: '" + echoed(options.code) + "'");
        }
        if (utf8Length(options.code) != 5) {
            return usage("CODE muss genau fünf Zeichen haben: '" + echoed(options.code) + "'");
        }
        if (options.code.find_first_not_of("0123456789") != std::string::npos) {
            // The tone plan takes any other character as the digit 0.
            say("Warnung: CODE '" + echoed(options.code) +
                "' enthält andere Zeichen als Ziffern; sie klingen als 0");
        }
    }
    if (options.positional.size() == (options.keys ? 1u : 2u)) {
        options.output = options.positional.back();
        if (options.output.empty()) {
            return usage("AUSGABE.wav ist leer");
        }
    }
    if (options.timeline && *options.timeline == options.output) {
        return usage("BILD.svg und AUSGABE.wav sind dieselbe Datei");
    }
    if (options.ptt_log && (options.output == "-" || options.timeline == "-")) {
        return usage(
            "--ptt-log schreibt auf die Standardausgabe, die dann nicht auch Ausgabe sein kann");
    }
    return std::nullopt;
}

// Paths in messages stay whole (the system bounds their length); say() escapes them.

// The settings file must be there and readable, and never the output: writing the WAVE over
// it would destroy the settings.
std::optional<int> checkFiles(const Options& options) {
    if (!options.settings) {
        return std::nullopt;
    }
    const std::string& settings = *options.settings;
    const FileContent content = readRegularFile(settings);
    if (!content.read()) {
        say("die Einstellungsdatei " + settings +
            " kann nicht gelesen werden: " + content.reason());
        return kWrongUse;
    }
    if (options.output != "-" && sameFile(settings, options.output)) {
        return usage("AUSGABE.wav ist die Einstellungsdatei " + settings);
    }
    if (options.timeline && *options.timeline != "-" && sameFile(settings, *options.timeline)) {
        return usage("BILD.svg ist die Einstellungsdatei " + settings);
    }
    return std::nullopt;
}

// The settings of --tones: the given file (or none) held in memory with the tone system
// written as the settings dialog writes it, so the console reads it as from any kavtal.ini and
// no file is copied or changed.
SettingsSource toneSettings(const std::string& from, const ToneSystem& tones) {
    IniFile held = IniFile::heldInMemory(from);
    writeOption(held, Setting::CCIR, &tones == &kCcir);
    if (tones.device) {
        deleteSetting(held, Setting::Tonsystem);
    } else {
        writeText(held, Setting::Tonsystem, tones.name);
    }
    return SettingsSource(std::move(held));
}

struct Rendering {
    std::vector<std::int16_t> track;
    bool sounded = false;
    std::vector<std::string> errors;    // unhandled: the console did not do what was asked
    std::vector<std::string> messages;  // the operations' own message boxes
    Timeline timeline;
    std::vector<RecordingTransmitter::Change> ptt;  // each key-up and key-down of the radio
    Ticks from = 0;                                 // the WAVE file's time 0
};

// The console from its creation to rest, and what the sound card got from the first key that
// sounds (or the call of the plain form) to the end.
Rendering render(const Options& options, const SettingsSource& settings) {
    VirtualScheduler loop;
    RecordingErrorSink errors;
    RecordingErrorSink messages;
    loop.setErrorSink(&errors);
    VirtualSoundDeviceFactory sound(loop);
    VirtualClipPlayer clips(loop);
    TimelineRecorder recorder(loop);
    sound.setOpenWatcher(&recorder);
    // The radio that kavtal.ini may switch on; its lead holds the call back, as on the air.
    RecordingTransmitter radio(loop);
    ConsolePorts ports{loop, sound, messages, settings, &clips};
    ports.transmitter = &radio;
    Tmain console(std::move(ports));
    recorder.attach(console);
    loop.dispatch([&] { console.FormCreate(); });
    loop.runUntil(loop.now());

    std::optional<Ticks> released;
    if (options.keys) {
        released = playKeyScript(console, loop, options.script);
    } else {
        // The plain form: the operator types the code and releases with both Alarm keys; only
        // the call is written. A character other than a digit sounds as 0, as the key 0 does.
        std::string digits;
        for (const std::string_view c : utf8Characters(options.code)) {
            digits += c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? c[0] : '0';
        }
        std::string reason;
        playKeyScript(console, loop,
                      parseKeyScript(digits, reason).value_or(std::vector<std::string>{}));
        // A keypad that takes fewer digits (behind a prefix) would send another code: no release.
        if (console.panel().at(controls::alarmnummer).caption == digits) {
            released = playKeyScript(console, loop, {controls::eGo, controls::eGo2});
        }
    }
    if (released) {
        runToRest(console, loop, loop.now() + msToTicks(600'000));
    }

    // From the release to idle; the plain form ends with the call's last heard buffer.
    const Ticks from = released.value_or(loop.now());
    Ticks until = loop.now();
    if (options.keys && !clips.started().empty()) {
        // The speak key's lamps go out long before its radio sound ends: the clip is heard whole.
        const auto& last = clips.started().back();
        until = std::max(until, last.at + wavDuration(last.image));
    }
    if (!options.keys) {
        until = from;
        for (const PlayedRun& run : sound.device(streams::AudioOut1)->played()) {
            until = std::max(until, run.end());
        }
    }
    const auto& call = sound.device(streams::AudioOut1)->played();
    const auto& double_tone = sound.device(streams::Doppelton_Out)->played();
    Rendering result;
    result.sounded = !call.empty() || !double_tone.empty() || !clips.started().empty();
    result.track = mixDown({&call, &double_tone}, clips.started(), from, until);
    result.errors = errors.texts;
    result.messages = messages.texts;
    result.timeline = recorder.timeline(sound, clips, from, until);
    result.ptt = radio.changes();
    result.from = from;
    for (std::size_t i = 0; i + 1 < result.ptt.size(); i += 2) {
        result.timeline.addBand(result.ptt[i].at, result.ptt[i + 1].at - result.ptt[i].at,
                                "Funkgerät getastet");
    }
    return result;
}

// The image to the output file, or to standard output for "-".
int writeOutput(const std::string& output, std::span<const std::uint8_t> image) {
    if (output == "-") {
        errno = 0;
        const bool written = std::fwrite(image.data(), 1, image.size(), stdout) == image.size();
        if (!written || std::fflush(stdout) != 0) {
            say("die Standardausgabe kann nicht geschrieben werden: " +
                std::string(std::strerror(errno != 0 ? errno : EIO)));
            return kFailed;
        }
        return kDone;
    }
    std::string reason;
    if (!writeFileWhole(output, image, reason)) {
        say(output + " kann nicht geschrieben werden: " + reason);
        return kFailed;
    }
    return kDone;
}

}  // namespace

int main(int argc, char** argv) {
    // The WAVE image, the timeline, the PTT log and the messages leave as the same bytes on
    // every system.
    binaryStandardStreams();
    Options options;
    if (const auto done = parseOptions(argc, argv, options)) {
        return *done;
    }
    if (const auto refused = checkFiles(options)) {
        return *refused;
    }
    const std::string path = options.settings.value_or("");
    const SettingsSource settings =
        options.tones != nullptr ? toneSettings(path, *options.tones) : SettingsSource(path);
    const Rendering rendering = render(options, settings);
    for (const auto* list : {&rendering.errors, &rendering.messages}) {
        for (const std::string& text : *list) {
            say(text);
        }
    }
    // A load error leaves the console short of what the file asks: nothing is written.
    if (!rendering.errors.empty()) {
        return kFailed;
    }
    if (!rendering.sounded) {
        say("die Tasten lösen keinen Klang aus; es wird nichts geschrieben");
        return kFailed;
    }
    if (!options.output.empty() &&
        writeOutput(options.output, wavImage(rendering.track, SoundDevice::kFrameRate, 1)) !=
            kDone) {
        return kFailed;
    }
    if (options.timeline) {
        const std::string svg = timelineSvg(rendering.timeline);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(svg.data()),
                                                  svg.size());
        if (writeOutput(*options.timeline, bytes) != kDone) {
            return kFailed;
        }
    }
    if (options.ptt_log) {
        for (const auto& change : rendering.ptt) {
            const double seconds = static_cast<double>(change.at - rendering.from) /
                                   static_cast<double>(kTicksPerSecond);
            std::printf("%s %.6f\n", change.on ? "getastet" : "freigegeben", seconds);
        }
        if (rendering.ptt.empty()) {
            say("das Funkgerät wurde nicht getastet (PTT im Abschnitt [Funkgeraet] ist "
                "aus)");
        }
        std::fflush(stdout);
    }
    // The console's own notices (a bad value of the radio's section, which leaves the radio
    // off; the time limit freeing it) are said above, but the sound is written whole.
    return kDone;
}
