// SPDX-License-Identifier: GPL-3.0-or-later
// The ports a radio's PTT may hang on that are present now: USB serial adapters and the hidraw
// devices of CM108 sound interfaces, offered beside free entry in the radio dialog.
#pragma once

#include <QString>
#include <QStringList>

namespace marrekstal {

// The paths in `device_folder` of USB serial ports (ttyUSB*, ttyACM*) and hidraw devices,
// sorted. The built-in ttyS* are left out: a PC has dozens whether a cable hangs there or not.
QStringList presentRadioPorts(const QString& device_folder = QStringLiteral("/dev"));

}  // namespace marrekstal
