// SPDX-License-Identifier: GPL-3.0-or-later
// POSIX: the local socket's peer by the credentials the kernel keeps for it.
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pipe/pipe_peer.h"

namespace marrekstal {

QString sessionUserName() {
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
}

bool peerIsThisUser(qintptr handle, PeerSide) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace marrekstal
