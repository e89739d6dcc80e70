// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/own_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace marrekstal {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A value of an address, with its %XX escapes undone; none when an escape is broken.
std::optional<std::string> unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size() || hexDigit(value[i + 1]) < 0 || hexDigit(value[i + 2]) < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
        i += 2;
    }
    return out;
}

// The socket's path of a single "unix:path=..." address; none for any other kind (an abstract
// socket, a temporary folder, TCP) or for more than one address, any of which may be the one
// other users come in by.
std::optional<std::string> socketPath(const std::string& address) {
    const std::string prefix = "unix:";
    if (address.compare(0, prefix.size(), prefix) != 0 || address.find(';') != std::string::npos) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    std::size_t at = prefix.size();
    while (at <= address.size()) {
        std::size_t end = address.find(',', at);
        if (end == std::string::npos) {
            end = address.size();
        }
        const std::string pair = address.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos && !pair.empty()) {
            return std::nullopt;
        }
        if (equals != std::string::npos) {
            const std::string key = pair.substr(0, equals);
            if (key != "path" && key != "guid") {
                return std::nullopt;
            }
            if (key == "path") {
                path = unescaped(pair.substr(equals + 1));
                if (!path || path->empty()) {
                    return std::nullopt;
                }
            }
        }
        at = end + 1;
    }
    return path;
}

}  // namespace

bool busOnlyForUser(const std::string& address, uid_t uid) {
    const auto path = socketPath(address);
    if (!path) {
        return false;
    }
    struct stat socket_file {};
    if (::lstat(path->c_str(), &socket_file) != 0 || !S_ISSOCK(socket_file.st_mode)) {
        return false;
    }
    // Opening a socket takes write permission on it.
    if (socket_file.st_uid == uid && (socket_file.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    // Or reaching it: through a folder that only the user may enter.
    const std::size_t slash = path->rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string folder = slash == 0 ? "/" : path->substr(0, slash);
    struct stat folder_file {};
    return ::stat(folder.c_str(), &folder_file) == 0 && S_ISDIR(folder_file.st_mode) &&
           folder_file.st_uid == uid && (folder_file.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return {};
    }
    const std::string bus = std::string(runtime) + "/bus";
    struct stat file {};
    if (::stat(bus.c_str(), &file) != 0 || !S_ISSOCK(file.st_mode)) {
        return {};
    }
    // As the bus library writes it: the path escaped where it must be.
    std::string address = "unix:path=";
    for (const char c : bus) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '\\' || c == '*';
        if (plain) {
            address += c;
        } else {
            static const char hex[] = "0123456789abcdef";
            address += '%';
            address += hex[static_cast<unsigned char>(c) >> 4];
            address += hex[static_cast<unsigned char>(c) & 15];
        }
    }
    return address;
}

}  // namespace marrekstal
