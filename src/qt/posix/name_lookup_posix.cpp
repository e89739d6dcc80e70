// SPDX-License-Identifier: GPL-3.0-or-later
#include <netdb.h>
#include <sys/socket.h>

#include "qt/name_lookup.h"

namespace marrekstal {

// Asks the system's resolver whether a host name has an address, blocking the calling thread until
// it answers; the addresses found are freed unread.
bool hostNameResolves(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const bool resolved = ::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
    if (found != nullptr) {
        ::freeaddrinfo(found);
    }
    return resolved;
}

}  // namespace marrekstal
