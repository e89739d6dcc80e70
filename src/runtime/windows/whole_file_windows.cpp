// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files on Windows, with the guarantees of the POSIX side: only a file on a disk is read
// (a folder or a device such as NUL is refused), a save goes through a temporary file beside
// the target that is flushed and then moved over it in one step, and the save lock is the
// system's lock on a file of the folder, let go by the system when its program ends.
#include <windows.h>

#include <cstdint>
#include <random>
#include <string>

#include "runtime/platform.h"
#include "runtime/whole_file.h"
#include "runtime/windows/wide_text.h"

namespace marrekstal {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string directoryOf(const std::string& path) {
    const auto separator = lastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string nameOf(const std::string& path) {
    const auto separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string temporaryPrefix(const std::string& target) {
    return "." + nameOf(target) + ".save-";
}

std::string errorText(DWORD error) {
    return systemErrorText(static_cast<int>(error));
}

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens an existing file for reading its kind, or for reading its bytes.
HANDLE openExisting(const std::string& path, DWORD access) {
    return CreateFileW(wideFromUtf8(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void removeTemporariesOf(const std::string& target) {
    const std::string folder = directoryOf(target);
    const std::string prefix = temporaryPrefix(target);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wideFromUtf8(folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string name = utf8FromWide(found.cFileName);
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0) {
            DeleteFileW(wideFromUtf8(folder + name).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A new, empty temporary file beside the target, named as mkstemp would.
HANDLE createTemporary(const std::string& target, std::string& name, DWORD& error) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = directoryOf(target) + temporaryPrefix(target);
        for (int i = 0; i < 6; ++i) {
            name += kLetters[pick() % (sizeof kLetters - 1)];
        }
        const HANDLE file = CreateFileW(wideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return INVALID_HANDLE_VALUE;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileContent readRegularFile(const std::string& path, std::size_t limit) {
    FileContent result;
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result.status = FileContent::Status::NotRegular;
        return result;
    }
    const HANDLE file = openExisting(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result.error = static_cast<int>(error);
        result.status =
            missing(error) ? FileContent::Status::Missing : FileContent::Status::Unreadable;
        return result;
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        // A device (NUL, CON, a COM port) or a pipe: its reads may never end.
        result.status = FileContent::Status::NotRegular;
    } else if (!GetFileSizeEx(file, &size)) {
        result.error = static_cast<int>(GetLastError());
        result.status = FileContent::Status::Unreadable;
    } else if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        result.status = FileContent::Status::TooLarge;
    } else {
        readWhole(result, static_cast<std::uintmax_t>(size.QuadPart), limit,
                  [file](char* into, std::size_t wanted, int& error) -> std::int64_t {
                      DWORD n = 0;
                      const auto asked =
                          static_cast<DWORD>(std::min<std::size_t>(wanted, 1u << 30));
                      if (!ReadFile(file, into, asked, &n, nullptr)) {
                          error = static_cast<int>(GetLastError());
                          return -1;
                      }
                      return n;
                  });
    }
    CloseHandle(file);
    return result;
}

std::optional<std::string> linkTarget(const std::string& path, int& /*error*/) {
    // A save moves its new file over the path; Windows' links are followed by the system.
    return path;
}

namespace {

std::string lockFileOf(const std::string& path) {
    return directoryOf(path) + "." + nameOf(path) + ".lock";
}

}  // namespace

SaveLock::SaveLock(const std::string& path) : lock_path_(lockFileOf(path)) {
    // A folder takes no byte-range lock on Windows: the lock lies on a hidden file of its own
    // in the folder. It is opened without sharing its removal, so that the last program to let
    // go of it removes it, and none removes it from under another.
    const HANDLE file = CreateFileW(wideFromUtf8(lock_path_).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return;
    }
    lock_ = reinterpret_cast<std::intptr_t>(file);
    removeTemporariesOf(path);
}

SaveLock::~SaveLock() {
    if (held()) {
        // Closing the file lets go of the lock; the removal fails while another program holds
        // the file open, waiting for the lock, and then that one removes it.
        CloseHandle(reinterpret_cast<HANDLE>(lock_));
        DeleteFileW(wideFromUtf8(lock_path_).c_str());
    }
}

bool writeFileWhole(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& reason) {
    const std::wstring target = wideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            reason = kNotRegular;
            return false;
        }
        const HANDLE existing = openExisting(path, 0);
        const bool on_disk =
            existing != INVALID_HANDLE_VALUE && GetFileType(existing) == FILE_TYPE_DISK;
        if (existing != INVALID_HANDLE_VALUE) {
            CloseHandle(existing);
        }
        if (!on_disk) {
            reason = kNotRegular;
            return false;
        }
        // A write-protected file stays as it is, for an administrator too.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            reason = errorText(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    std::string temporary;
    DWORD error = 0;
    const HANDLE file = createTemporary(path, temporary, error);
    if (file == INVALID_HANDLE_VALUE) {
        reason = errorText(error);
        return false;
    }
    std::size_t written = 0;
    while (error == 0 && written < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) {
            error = GetLastError();
        }
        written += n;
    }
    if (error == 0 && !FlushFileBuffers(file)) {
        error = GetLastError();
    }
    if (!CloseHandle(file) && error == 0) {
        error = GetLastError();
    }
    // Moved over the old file in one step, the move itself on the disk before it returns.
    if (error == 0 && !MoveFileExW(wideFromUtf8(temporary).c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(wideFromUtf8(temporary).c_str());
        reason = errorText(error);
        return false;
    }
    return true;
}

}  // namespace marrekstal
