// SPDX-License-Identifier: GPL-3.0-or-later
// The ports a radio's PTT may hang on that are present now, offered beside free entry in the
// radio dialog: on Linux the USB serial adapters and the hidraw devices of CM108 sound
// interfaces, on Windows the COM ports the system knows.
#pragma once

#include <QString>
#include <QStringList>

namespace marrekstal {

// The ports of this system, sorted.
QStringList presentRadioPorts();

// Linux: the paths in `place` (a device folder) of USB serial ports (ttyUSB*, ttyACM*) and
// hidraw devices, by name; the built-in ttyS* are left out, for a PC has dozens whether a cable
// hangs there or not. Windows: the COM ports named under `place` (a key of the registry), by
// number.
QStringList presentRadioPorts(const QString& place);

}  // namespace marrekstal
