// SPDX-License-Identifier: GPL-3.0-or-later
// One blocking lookup of a host name through the system's resolver (posix/, windows/).
#pragma once

#include <string>

namespace marrekstal {

// Whether `host` resolves to an address for a stream connection.
bool hostNameResolves(const std::string& host);

}  // namespace marrekstal
