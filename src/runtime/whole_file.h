// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a whole file: only a regular file is read, and never more of it than a
// settings file could sensibly hold; a write reaches the disk whole or not at all, through a
// temporary file beside the target, flushed, then renamed over it, and a save lock on the
// folder lets two running programs share the file. Each system implements it in its own folder
// (posix/, windows/); the checks and the messages are the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace marrekstal {

// A settings file is a few kilobytes; a link to an endless device must not fill the memory.
constexpr std::size_t kMaxReadBytes = 16u * 1024u * 1024u;

// Why a FIFO, a device or a directory is neither read nor written.
inline constexpr const char* kNotRegular = "keine gewöhnliche Datei";

// The most symbolic links a path is followed through, as the system itself allows.
constexpr int kMaxLinks = 40;

struct FileContent {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // nothing there (a dangling link included)
        NotRegular,  // a FIFO, a device, a directory: never opened for reading
        TooLarge,    // more than the limit
        Unreadable,  // there, but the system refused (`error`)
    };
    Status status = Status::Missing;
    std::string bytes;
    int error = 0;  // the failing call's error number, for Missing and Unreadable

    bool read() const { return status == Status::Read; }
    // Why nothing was read: the system's own text where a call failed, else a German one.
    std::string reason() const;
};

// Opens without blocking (a FIFO with no writer must not hang the console) and reads only a
// regular file of at most `limit` bytes.
FileContent readRegularFile(const std::string& path, std::size_t limit = kMaxReadBytes);

// Within readRegularFile, for each system: reads a regular file that had `size` bytes when it
// was opened, through `read`, which reads at most `wanted` bytes into `into` and returns how many
// (0 at its end), or below zero with the system's error number in `error`. The file may grow
// while it is read: one byte beyond the limit tells. Sets `result`'s status, bytes and error.
using ReadCall = std::function<std::int64_t(char* into, std::size_t wanted, int& error)>;
void readWhole(FileContent& result, std::uintmax_t size, std::size_t limit, const ReadCall& read);

// The whole content of a readable regular file within the limit, or nullopt.
std::optional<std::string> readFile(const std::string& path);

// Where a write to `path` lands: the end of its chain of symbolic links, which need not exist
// yet. A loop or more than kMaxLinks links: nullopt and ELOOP in `error`. Where the system
// keeps no such links in the way of a save (Windows), the path itself.
std::optional<std::string> linkTarget(const std::string& path, int& error);

// Held by every save of ours from reading the file to renaming the new one over it, so that two
// programs sharing a folder never undo each other's keys. It is the system's advisory lock on
// the folder of `path`'s link target: it ends with the program that held it, however that
// ends, and leaves no file behind (Windows locks a hidden file in the folder, which the last
// holder removes; one killed while holding it leaves it to the next). Taking it removes the
// temporary files that a save of ours left when it was killed, for while it is held no save of ours
// is under way. Blocks until it is had.
class SaveLock {
  public:
    explicit SaveLock(const std::string& path);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // False when the folder could not be opened or locked (the save then goes on unshared).
    bool held() const { return lock_ != kNotHeld; }

  private:
    // The folder's descriptor on POSIX, the lock file's handle on Windows.
    static constexpr std::intptr_t kNotHeld = -1;
    std::intptr_t lock_ = kNotHeld;
    std::string lock_path_;  // the lock file, on Windows
};

// Replaces the end of `path`'s link chain with `bytes`, creating it when missing. An existing
// file keeps its permissions; one that is write-protected, or that is not a regular file,
// stays as it is. On failure: false, the file as it was, and the reason in `reason`.
bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& reason);

}  // namespace marrekstal
