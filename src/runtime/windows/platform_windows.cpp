// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on Windows: the module's file name for the program's folder, %APPDATA% for the
// user's settings, and a file's volume serial and file index for its identity. Every path goes
// to the system as UTF-16, so that a folder named "Übungen" works.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "runtime/platform.h"
#include "runtime/windows/wide_text.h"

namespace marrekstal {

const char* const kUserFolderName = "Marrekstal";
const int kNoSuchFileError = ERROR_FILE_NOT_FOUND;
const char* const kUserSettingsRule =
    "  %APPDATA%\\Marrekstal\\kavtal.ini; der Ordner entsteht beim ersten Speichern.\n";

namespace {

std::string withSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

}  // namespace

std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string utf8FromWide(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}

std::string programFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return "";
        }
        if (length < name.size()) {
            std::wstring path(name.data(), length);
            const std::size_t separator = path.find_last_of(L"\\/");
            if (separator == std::wstring::npos) {
                return "";
            }
            return withSlashes(utf8FromWide(path.substr(0, separator)));
        }
        // A name longer than the buffer comes back cut off.
        name.resize(name.size() * 2);
    }
}

std::string userConfigurationFolder() {
    PWSTR folder = nullptr;
    std::string result;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
        result = withSlashes(utf8FromWide(folder));
    }
    CoTaskMemFree(folder);
    return result;
}

std::string makeFolder(const std::string& folder) {
    const std::wstring wide = wideFromUtf8(folder);
    if (CreateDirectoryW(wide.c_str(), nullptr)) {
        return "";
    }
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // There already, or a drive's root, which is no folder to make.
        return "";
    }
    return systemErrorText(
        static_cast<int>(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error));
}

bool somethingAt(const std::string& path) {
    return GetFileAttributesW(wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool folderWritable(const std::string& folder) {
    // The folder's rights are its access list's: a file made there, and gone when closed, says.
    std::string probe = folder;
    if (!probe.empty() && probe.back() != '/' && probe.back() != '\\') {
        probe += '/';
    }
    probe += ".marrekstal-write-probe-" + std::to_string(GetCurrentProcessId());
    const HANDLE file =
        CreateFileW(wideFromUtf8(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    // The inode number of the C library is always 0 here: the volume's serial number and the
    // file's index tell files apart.
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE file = CreateFileW(
            wideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identity(a, first) && identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

bool absolutePath(const std::string& path) {
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    const bool share = path.size() >= 2 && (path[0] == '/' || path[0] == '\\') &&
                       (path[1] == '/' || path[1] == '\\');
    return drive || share;
}

void binaryStandardStreams() {
    // The C library's text mode would turn every byte 10 of a WAVE image into 13 10.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void answerInStartingConsole() {
    const auto unconnected = [](std::FILE* stream) {
        const int number = _fileno(stream);
        return number < 0 || _get_osfhandle(number) < 0;
    };
    if (!unconnected(stdout) && !unconnected(stderr)) {
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    // The console shows the answers' UTF-8 as it is.
    SetConsoleOutputCP(CP_UTF8);
    if (unconnected(stdout)) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (unconnected(stderr)) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

void blockBrokenPipeOnThisThread() {
    // Windows has no such signal: a send on a socket the peer closed fails with its error.
}

std::string systemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // The system's texts end in a full stop and a line end, which the messages add themselves.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) {
        return "Systemfehler " + std::to_string(error);
    }
    return utf8FromWide(message);
}

}  // namespace marrekstal
