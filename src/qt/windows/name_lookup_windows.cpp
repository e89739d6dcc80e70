// SPDX-License-Identifier: GPL-3.0-or-later
// Winsock's resolver, started for this lookup: it may run before Qt opens its first socket.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "qt/name_lookup.h"

namespace marrekstal {

bool hostNameResolves(const std::string& host) {
    WSADATA version{};
    if (WSAStartup(MAKEWORD(2, 2), &version) != 0) {
        return false;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const bool resolved = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
    if (found != nullptr) {
        freeaddrinfo(found);
    }
    WSACleanup();
    return resolved;
}

}  // namespace marrekstal
