// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cstdio>

#include <QCommandLineParser>

#include "app/outside_links.h"
#include "config/settings_location.h"
#include "console/tmain.h"
#include "identity/program_identity.h"
#include "runtime/platform.h"
#include "runtime/utf8.h"
#include "script/key_script.h"

namespace marrekstal {

namespace {

// Exit codes: 0 answered, 2 wrong use.
constexpr int kAnswered = 0;
constexpr int kWrongUse = 2;

// Built on the first call. The same object is registered with the parser and later passed to
// isSet() and value(), so registering and asking cannot differ in a name.
const QCommandLineOption& helpOption() {
    static const QCommandLineOption option({"h", "help"}, "diese Hilfe");
    return option;
}
const QCommandLineOption& versionOption() {
    static const QCommandLineOption option({"v", "version"}, "die Version");
    return option;
}
// The value name TASTEN is what makes the parser demand a value after --press; without it the
// option would be a plain flag like --wait.
const QCommandLineOption& pressOption() {
    static const QCommandLineOption option("press", "die Tasten im laufenden Simulator", "TASTEN");
    return option;
}
const QCommandLineOption& waitOption() {
    static const QCommandLineOption option("wait", "bis das Pult wieder ruht");
    return option;
}

void print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The parser's own texts are English: its three refusals in German, the option named.
std::string wrongOption(const QCommandLineParser& parser) {
    // Unknown names arrive without their dashes, so these are put back by length: x is named as
    // -x, foo as --foo. Only the first unknown name is reported.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const std::string dashes = unknown.first().size() == 1 ? "-" : "--";
        return "unbekannte Option " + echoed(dashes + unknown.first().toStdString());
    }
    // Qt puts the option between apostrophes, so the section between the first two is its name:
    // "Missing value after '--press'." gives --press. The tests below match Qt's untranslated
    // English wording; any other text ends in the general refusal at the bottom, which quotes it.
    const QString error = parser.errorText();
    const QString option = error.section('\'', 1, 1);
    if (error.startsWith("Missing value")) {
        return echoed(option.toStdString()) + " ohne Wert";
    }
    if (error.startsWith("Unexpected value")) {
        return echoed(option.toStdString()) + " nimmt keinen Wert";
    }
    return "falscher Aufruf: " + echoed(error.toStdString(), 80);
}

// The key script's words, indented under --press.
std::string keyWords() {
    std::string words = kKeyScriptWords;
    const std::string from = "\n               ";
    // The replacement begins with the same newline and is longer than the text sought. Stepping on
    // by the length of the sought text lands among the inserted blanks, behind that newline, so no
    // line is indented twice and the loop ends.
    for (std::size_t at = 0; (at = words.find(from, at)) != std::string::npos; at += from.size()) {
        words.replace(at, from.size(), "\n                   ");
    }
    return words;
}

}  // namespace

QList<QCommandLineOption> commandLineOptions() {
    return {helpOption(), versionOption(), pressOption(), waitOption()};
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Letters after a single dash are separate options: -hv is -h and -v, and -press is refused as
    // the unknown option -p instead of being taken for --press.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(commandLineOptions());
    CommandLine line;
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{"marrekstal"} + arguments)) {
        // parse() only reports failure; it neither prints nor ends the process, so the refusal
        // travels back in the result and the caller decides where it goes.
        line.action = CommandLine::Action::WrongUse;
        line.problem = wrongOption(parser);
        return line;
    }
    // The order of these tests is the precedence. A stray argument is refused even beside --help,
    // which catches a key script without quotes: in --press 12345 F alarm only 12345 is the value,
    // and F is refused. Help then wins over version and version over press, so --press 1 --help
    // presses nothing. With none of them set the action stays Run.
    if (!parser.positionalArguments().isEmpty()) {
        line.action = CommandLine::Action::WrongUse;
        line.problem =
            "unerwartetes Argument " + echoed(parser.positionalArguments().first().toStdString());
    } else if (parser.isSet(helpOption())) {
        line.action = CommandLine::Action::Help;
    } else if (parser.isSet(versionOption())) {
        line.action = CommandLine::Action::Version;
    } else if (parser.isSet(pressOption())) {
        line.action = CommandLine::Action::Press;
        // The script is passed on unchecked. If --press is given more than once, value() returns
        // the last one.
        line.keys = parser.value(pressOption()).toStdString();
        line.wait = parser.isSet(waitOption());
    } else if (parser.isSet(waitOption())) {
        // Reached only when neither help, version nor press is set, so --help --wait still shows
        // the help.
        line.action = CommandLine::Action::WrongUse;
        line.problem = "--wait nur mit --press";
    }
    return line;
}

std::string helpText(const std::string& settings_path, SettingsPlace place) {
    std::string text =
        "Aufruf: marrekstal [--help | --version]\n"
        "        marrekstal --press TASTEN [--wait]\n"
        "Marrekstal Simulator " +
        std::string(kReleaseVersion) +
        ": das Pult des Funkalarmgebers „Alarmgeber R 7400“ im Fenster.\n"
        "Über die Soundkarte klingt, was das Gerät auf den Funk gibt: der "
        "Fünftonruf (ZVEI oder\n"
        "CCIR), danach der Doppelton der Sirene, der Weckruf oder die "
        "Warteschleife.\n"
        "Das Fenster selbst nimmt keine Optionen.\n\n"
        "  -h, --help       diese Hilfe\n"
        "  -v, --version    die Version\n"
        "  --press TASTEN   drückt die Tasten im laufenden Simulator " +
        std::string(kPressRoute) +
        ", im\n"
        "                   Abstand von 150 ms, z. B. \"12345 F alarm\" oder \"z12 z3 alarm\":\n"
        "                   " +
        keyWords() +
        "\n"
        "  --wait           mit --press: bis das Pult wieder ruht; meldet jeden Alarm und Ruf\n"
        "Rückgabe von --press: 0 gedrückt, 1 kein Simulator erreicht, 2 falsche Tasten.\n\n"
        "Einstellungen:\n";
    // This rule stands alone for User but also follows "sonst" for Chosen and Portable, so its
    // wording has to fit both.
    const char* const user_file = kUserSettingsRule;
    // There is no default: a new place without a case here would leave the heading
    // "Einstellungen:" without its rule.
    switch (place) {
        case SettingsPlace::User:
            text += user_file;
            break;
        case SettingsPlace::Program:
            text += "  die Datei kavtal.ini neben dem Programm.\n";
            break;
        case SettingsPlace::Chosen:
            text +=
                "  die Datei kavtal.ini neben dem Programm, wenn sein Ordner sie enthält oder\n"
                "  beschreibbar ist; sonst\n";
            text += user_file;
            break;
        case SettingsPlace::Portable:
            text +=
                "  die Datei kavtal.ini neben dem Programm, wenn dort eine liegt (so in der\n"
                "  ZIP-Ausgabe); sonst\n";
            text += user_file;
            break;
    }
    // The path comes from the environment: said back with its control characters escaped.
    text += settings_path.empty() ? "  Dieser Ort ist jetzt nicht zu finden.\n"
                                  : "  Jetzt: " + escapedForTerminal(settings_path) + "\n";
    text += "  Ohne die Datei ist das Pult das Grundmodell R 7400/300 mit ZVEI-Tönen.\n\n";
    // The first character is read directly, so both texts must be non-null; an empty one means
    // there is nothing to tell. They are joined without a separator, so each has to end its own
    // line.
    if (*kWithoutBus != '\0' || *kWithoutRadio != '\0') {
        text += std::string("Diese Ausgabe:\n") + kWithoutBus + kWithoutRadio + "\n";
    }
    text +=
        "Umgebung:\n"
        "  MARREKSTAL_UPDATE_URL  die Adresse der Versionsdatei für die Prüfung beim Start\n"
        "                         (Update=1), für diesen Lauf: "
        "http://HOST/files/kavtalversion.txt\n";
    return text;
}

std::optional<int> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        // argv is in the locale's encoding. From here on the text is a QString, and toStdString()
        // later gives UTF-8.
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::Run:
            return std::nullopt;
        case CommandLine::Action::Help: {
            // One place serves both the path lookup and the rule, so the two statements in the
            // help agree.
            const SettingsPlace place = settingsPlaceNamed(kSettingsPlace);
            print(stdout, helpText(settingsPath(place), place));
            return kAnswered;
        }
        case CommandLine::Action::Version:
            print(stdout, std::string("marrekstal ") + kReleaseVersion + "\n");
            return kAnswered;
        case CommandLine::Action::Press:
            // The client's own result becomes the exit code; the build without D-Bus, for example,
            // returns 1 here.
            return pressKeysInRunningSimulator(argc, argv, line.keys, line.wait);
        case CommandLine::Action::WrongUse:
            print(stderr, "marrekstal: " + line.problem + "\nHilfe: marrekstal --help\n");
            return kWrongUse;
    }
    // Every action returns inside the switch; this only gives the function an end for a value
    // outside the enumeration.
    return std::nullopt;
}

}  // namespace marrekstal
