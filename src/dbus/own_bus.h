// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a session bus can be reached by no other user: its one address a socket that only
// its user may open, as a desktop session's bus in the user's own runtime folder is. On such a
// bus every connection is that user's (or root's, who may act as anyone), so a call whose
// sender left before the bus could say whose it was is still known to be the user's.
#pragma once

#include <string>

#include <sys/types.h>

namespace marrekstal {

// `address`: the bus's address, as DBUS_SESSION_BUS_ADDRESS gives it; `uid`: the user.
bool busOnlyForUser(const std::string& address, uid_t uid);

// The address the session bus was reached at: DBUS_SESSION_BUS_ADDRESS, else the runtime
// folder's bus that the bus library takes in its place; empty when neither.
std::string sessionBusAddress();

}  // namespace marrekstal
