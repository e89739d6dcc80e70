// SPDX-License-Identifier: GPL-3.0-or-later
// The console's interface file, as installed for other programs, built into the service so
// that what it says of itself on the bus is that file.
#pragma once

namespace marrekstal {

extern const char* const kConsoleInterfaceXml;

}  // namespace marrekstal
