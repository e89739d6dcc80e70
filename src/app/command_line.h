// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's command line: the window itself takes no options; --help, --version and
// --press answer in the terminal before any display is asked for, and anything else is refused.
#pragma once

#include <optional>
#include <string>

#include "config/settings_location.h"

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

#include "config/settings_location.h"

namespace marrekstal {

struct CommandLine {
    enum class Action { Run, Help, Version, Press, WrongUse };
    Action action = Action::Run;
    std::string problem;  // WrongUse: what was wrong, in German
    std::string keys;     // Press: the key script for the running simulator
    bool wait = false;    // Press: follow the alarm until the console rests
};

// Every option the program knows; a new one is one more entry here and one field above.
QList<QCommandLineOption> commandLineOptions();

// The arguments without the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

// The help: the rule of the build's settings place and this run's settings file (empty: its
// place unknown).
std::string helpText(const std::string& settings_path, SettingsPlace place);

// Answers --help, --version and wrong use on stdout or stderr; the exit code when the program
// ends here, nothing when the window is to run.
std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace marrekstal
