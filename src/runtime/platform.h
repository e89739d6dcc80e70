// SPDX-License-Identifier: GPL-3.0-or-later
// What the core asks of the operating system beyond the C++ library, in one small interface:
// where the program and the user's settings live, folders, telling two files apart, and the
// standard output as bytes. Each system has its own folder beside this file (posix/, windows/)
// with the one implementation the build takes; the reading and writing of whole files
// (whole_file.h) is split the same way. Paths are UTF-8 and use '/' between their parts on
// every system.
#pragma once

#include <string>

namespace marrekstal {

// The folder that holds the running program's file, links resolved, ending in '/'; empty when
// the system does not say.
std::string programFolder();

// The folder where this user's programs keep their settings, ending in '/': XDG_CONFIG_HOME or
// ~/.config on POSIX, %APPDATA% on Windows. Empty when none can be found.
std::string userConfigurationFolder();

// The name of this program's own folder in the user's configuration folder, as the system's
// custom writes it.
extern const char* const kUserFolderName;

// Where the user's copy of the settings lies, as the help says it: two-space indented lines.
extern const char* const kUserSettingsRule;

// Makes one folder, readable by its owner alone where the system has such rights. Empty when
// a folder is there afterwards (made now or before), else the system's reason (a file of that
// name included).
std::string makeFolder(const std::string& folder);

// Whether something of any kind (a file, a folder, a link, a FIFO) stands at the path.
bool somethingAt(const std::string& path);

// Whether this user may make files in the folder.
bool folderWritable(const std::string& folder);

// Whether the two paths name one file, after every link is followed; false when either is
// not there.
bool sameFile(const std::string& a, const std::string& b);

// Whether a path is absolute on this system.
bool absolutePath(const std::string& path);

// The standard output and error carry bytes as they are: a WAVE image must not gain line ends,
// and what a tool says reads the same on every system.
void binaryStandardStreams();

// A window program (Windows has no console for it) answers --help and --version in the console
// it was started from, when there is one; a stream already sent elsewhere stays there.
void answerInStartingConsole();

// A peer that went away ends a write on this thread in an error, not in a signal that would end
// the program (a radio's rigctld that closed its socket). For the calling thread, for good.
void blockBrokenPipeOnThisThread();

// The system's own text for an error number of its file calls, as whole_file.h reports them.
std::string systemErrorText(int error);

// The error number of this system for "no such file".
extern const int kNoSuchFileError;

}  // namespace marrekstal
