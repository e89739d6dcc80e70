// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "render/rendering.h"
#include "runtime/platform.h"
#include "runtime/utf8.h"
#include "runtime/whole_file.h"
#include "script/key_script.h"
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

using Outcome = std::optional<int>;  // an exit code when there is nothing (more) to do

// One option of the command line: its long name (and letter), whether it takes a value, and
// what it does. A new option is a row here and a line of kUsage.
struct OptionRule {
    const char* name;
    char letter;  // 0: none
    bool takes_value;
    Outcome (*apply)(Options& options, const char* value);
};

const OptionRule kOptionRules[] = {
    {"ccir", 0, false,
     [](Options& o, const char*) -> Outcome {
         o.tones = &kCcir;
         return {};
     }},
    {"settings", 0, true,
     [](Options& o, const char* value) -> Outcome {
         o.settings = value;
         return {};
     }},
    {"tones", 0, true,
     [](Options& o, const char* value) -> Outcome {
         o.tones = findToneSystem(value);
         if (o.tones == nullptr) {
             return usage("unbekanntes Tonsystem '" + echoed(value) + "' (" +
                          std::string(toneSystemNames()) + ")");
         }
         return {};
     }},
    {"keys", 0, true,
     [](Options& o, const char* value) -> Outcome {
         o.keys = value;
         return {};
     }},
    {"timeline", 0, true,
     [](Options& o, const char* value) -> Outcome {
         o.timeline = value;
         return {};
     }},
    {"ptt-log", 0, false,
     [](Options& o, const char*) -> Outcome {
         o.ptt_log = true;
         return {};
     }},
    {"help", 'h', false,
     [](Options&, const char*) -> Outcome {
         std::fputs(kUsage.c_str(), stdout);
         return kDone;
     }},
    {"version", 'v', false,
     [](Options&, const char*) -> Outcome {
         std::fputs(("marrekstal-render " + std::string(kReleaseVersion) + "\n").c_str(), stdout);
         return kDone;
     }},
};
constexpr int kFirstRule = 256;  // getopt's value of the first row, beyond every letter

// The rows of the table as getopt_long takes them, and the letters as its short options.
Outcome readOptions(int argc, char** argv, Options& options) {
    std::vector<option> long_options;
    std::string letters = ":";  // a missing value is told as ':'
    for (const OptionRule& rule : kOptionRules) {
        const int value = kFirstRule + static_cast<int>(long_options.size());
        long_options.push_back(
            {rule.name, rule.takes_value ? required_argument : no_argument, nullptr, value});
        if (rule.letter != 0) {
            letters += rule.letter;
        }
    }
    long_options.push_back({nullptr, 0, nullptr, 0});
    // Its own messages are German: getopt_long stays silent and reports through ':' and '?'.
    opterr = 0;
    int index = 0;
    for (int found;
         (found = getopt_long(argc, argv, letters.c_str(), long_options.data(), &index)) != -1;) {
        const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (found == ':') {
            return usage(echoed(given) + " ohne Wert");
        }
        const OptionRule* rule = nullptr;
        for (std::size_t i = 0; i < std::size(kOptionRules); ++i) {
            if (found == kFirstRule + static_cast<int>(i) || found == kOptionRules[i].letter) {
                rule = &kOptionRules[i];
            }
        }
        if (rule == nullptr) {
            return usage("unbekannte Option " +
                         echoed(optopt != 0 ? std::string("-") + char(optopt) : given));
        }
        if (const Outcome done = rule->apply(options, optarg)) {
            return done;
        }
    }
    for (int i = optind; i < argc; ++i) {
        options.positional.push_back(argv[i]);
    }
    return std::nullopt;
}

// With --keys: the keys parsed, and at most the output beside them.
Outcome checkKeysForm(Options& options, std::size_t outputs) {
    if (options.positional.size() < outputs || options.positional.size() > 1 || options.tones) {
        return usage("mit --keys nur AUSGABE.wav erwartet (Tonfolge über --settings)");
    }
    std::string reason;
    auto parsed = parseKeyScript(*options.keys, reason);
    if (!parsed) {
        return usage(reason);
    }
    options.script = std::move(*parsed);
    return std::nullopt;
}

// The plain form: five characters of a code, and the output.
Outcome checkPlainForm(Options& options, std::size_t outputs) {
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
    return std::nullopt;
}

// The outputs: named, not the same file, and standard output for one of them at most.
Outcome checkOutputs(Options& options) {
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

// The command line into options; an exit code when there is nothing to render.
Outcome parseOptions(int argc, char** argv, Options& options) {
    if (const Outcome done = readOptions(argc, argv, options)) {
        return done;
    }
    if (options.timeline && options.timeline->empty()) {
        return usage("BILD.svg ist leer");
    }
    // With a picture the WAVE file may be left out.
    const std::size_t outputs = options.timeline ? 0 : 1;
    if (const Outcome wrong =
            options.keys ? checkKeysForm(options, outputs) : checkPlainForm(options, outputs)) {
        return wrong;
    }
    return checkOutputs(options);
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
    RenderRequest request;
    if (options.keys) {
        request.keys = options.script;
    }
    request.code = options.code;
    const Rendering rendering = render(request, settings);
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
