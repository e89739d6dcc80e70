// SPDX-License-Identifier: GPL-3.0-or-later
// Who is at the other end of the control service's pipe. The pipe's name is no safeguard (any
// program may make one of that name first), so each end asks the system which user runs the
// process across, and serves or trusts only its own user.
#pragma once

#include <QString>
#include <QtGlobal>

namespace marrekstal {

// The name of the user this program runs as, for the pipe's name.
QString sessionUserName();

enum class PeerSide { kClient, kServer };

// Whether the process at the other end of the connected pipe `handle` (QLocalSocket's
// descriptor) runs as this program's user. False when the system does not say.
bool peerIsThisUser(qintptr handle, PeerSide peer);

}  // namespace marrekstal
