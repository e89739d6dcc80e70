// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on POSIX (Linux): /proc for the program's file, the XDG base directory rules for
// the user's settings, and a file's device and inode for its identity.
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/platform.h"
#include "runtime/xdg_folder.h"

namespace marrekstal {

const char* const kUserFolderName = "marrekstal";
const int kNoSuchFileError = ENOENT;
const char* const kUserSettingsRule =
    "  $XDG_CONFIG_HOME/marrekstal/kavtal.ini, oder ~/.config/marrekstal/kavtal.ini, wenn die\n"
    "  Variable nicht gesetzt oder kein absoluter Pfad ist; der Ordner entsteht beim ersten\n"
    "  Speichern.\n";

std::string programFolder() {
    std::error_code error;
    // The kernel's link names the program file itself, links to it already resolved.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) {
        return "";
    }
    std::string folder = program.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string userConfigurationFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        // A session without HOME (a service, su without -l) still has the account's folder.
        const passwd* account = ::getpwuid(::getuid());
        home = account != nullptr ? account->pw_dir : nullptr;
    }
    return xdgConfigFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

std::string makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return "";
    }
    if (errno != EEXIST) {
        return std::strerror(errno);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    return S_ISDIR(info.st_mode) ? "" : std::strerror(ENOTDIR);
}

bool somethingAt(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool folderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool absolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

void binaryStandardStreams() {
    // POSIX streams carry bytes as they are.
}

void answerInStartingConsole() {
    // A POSIX program keeps the streams of the terminal that started it.
}

void blockBrokenPipeOnThisThread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

std::string systemErrorText(int error) {
    return std::strerror(error);
}

}  // namespace marrekstal
