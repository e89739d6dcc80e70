// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files on POSIX: a descriptor opened without blocking, mkstemp, fsync, rename and flock.
#include "runtime/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace marrekstal {

namespace {

// Reads regular files up to a size limit and replaces them as a whole. A save first follows the
// links to the real target, writes the bytes to a temporary file in the target's folder, flushes
// it and renames it over the target, so a reader finds either the old content or the new. SaveLock
// serialises saves through a lock on that same folder and clears temporaries left by broken-off
// saves. The write takes no lock itself, so the caller has to hold one around it, or another
// SaveLock's clearing could delete the temporary in use.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file of a save starts with this, followed by mkstemp's six characters: hidden,
// and named so that no file of the operator's can be taken for one.
std::string temporaryPrefix(const std::string& target) {
    return "." + nameOf(target) + ".save-";
}

// Reads the folder through a duplicate descriptor, because closedir closes the one it was given
// and the caller's must stay open to keep its lock.
void removeTemporariesOf(const std::string& target, int folder) {
    const int listing = ::dup(folder);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return;
    }
    const std::string prefix = temporaryPrefix(target);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // For the target kavtal.ini the prefix has 17 characters, so only names of exactly 23
        // match. A link or folder with such a name is left alone.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    ::closedir(entries);
}

}  // namespace

FileContent readRegularFile(const std::string& path, std::size_t limit) {
    FileContent result;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.status =
            errno == ENOENT ? FileContent::Status::Missing : FileContent::Status::Unreadable;
        // A directory opens read-only on some systems and fails with EISDIR on others.
        if (errno == EISDIR) {
            result.status = FileContent::Status::NotRegular;
        }
        return result;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one that is read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        result.status = FileContent::Status::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result.status = FileContent::Status::NotRegular;
    } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        // A file of exactly the limit still passes.
        result.status = FileContent::Status::TooLarge;
    } else {
        readWhole(result, static_cast<std::uintmax_t>(info.st_size), limit,
                  [fd](char* into, std::size_t wanted, int& error) -> std::int64_t {
                      for (;;) {
                          const ssize_t n = ::read(fd, into, wanted);
                          if (n < 0 && errno == EINTR) {
                              continue;
                          }
                          if (n < 0) {
                              error = errno;
                          }
                          return n;
                      }
                  });
    }
    ::close(fd);
    return result;
}

// Follows the chain by hand, so that a save through a link replaces the file at its end and the
// link stays. A target that does not exist yet is returned as well, and error is set only when
// nothing is returned.
std::optional<std::string> linkTarget(const std::string& path, int& error) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // Not a link (or nothing there): the chain ends here, and the write says the rest.
            return at;
        }
        // Up to kMaxLinks links are followed; one more, as in a loop, ends in ELOOP.
        if (links == kMaxLinks) {
            error = ELOOP;
            return std::nullopt;
        }
        // Some file systems report size 0 for a link, and readlink cuts a long target without an
        // error, hence the PATH_MAX of extra room.
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) +
                                 PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) {
            error = errno;
            return std::nullopt;
        }
        std::string next(target.data(), static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: /a/b/x.ini pointing to ../y.ini
        // becomes /a/b/../y.ini.
        at = !next.empty() && next[0] == '/' ? next : directoryOf(at) + next;
    }
}

// Locks the folder and not the file, since the rename puts a new file under the name and a lock on
// the old one would no longer stop anybody. Waits until the lock is free; on failure lock_ is left
// unset.
SaveLock::SaveLock(const std::string& path) {
    int link_error = 0;
    const std::string target = linkTarget(path, link_error).value_or(path);
    const std::string directory = directoryOf(target).empty() ? "." : directoryOf(target);
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    int locked = -1;
    do {
        locked = ::flock(folder, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(folder);
        return;
    }
    lock_ = folder;
    // Only under the lock: a temporary found now cannot belong to another save that holds it.
    removeTemporariesOf(target, folder);
}

SaveLock::~SaveLock() {
    if (held()) {
        // Closing the folder lets go of the lock.
        ::close(static_cast<int>(lock_));
    }
}

bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& reason) {
    int link_error = 0;
    const std::optional<std::string> end = linkTarget(path, link_error);
    if (!end) {
        reason = std::strerror(link_error);
        return false;
    }
    const std::string& target = *end;
    // For a new file. An existing one passes its own permission bits on to its replacement.
    mode_t mode = 0644;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            reason = kNotRegular;
            return false;
        }
        mode = info.st_mode & 07777;
        // Root may write anything; a write-protected file stays as it is all the same.
        if ((mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            reason = std::strerror(EACCES);
            return false;
        }
    }
    // In the target's own folder, because rename cannot cross file systems. mkstemp overwrites the
    // six X in place, so the string then holds the real name.
    std::string temporary = directoryOf(target) + temporaryPrefix(target) + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    int error = 0;
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file with 0600; fchmod sets the wanted mode without regard to the umask.
    // From here on each step runs only if no earlier one failed.
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    // Before the rename, or a power cut could leave the target's name on a file whose bytes never
    // reached the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // Closes in every case, but keeps the first error as the reason.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    // Up to here the old target is untouched, so removing the temporary undoes the save.
    if (error != 0) {
        ::unlink(temporary.c_str());
        reason = std::strerror(error);
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const std::string directory = directoryOf(target).empty() ? "." : directoryOf(target);
    // The new content is already in place, so a failure here does not turn the save into an error.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace marrekstal
