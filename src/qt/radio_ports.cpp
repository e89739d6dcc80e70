// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/radio_ports.h"

#include <QDir>

namespace marrekstal {

// Lists the entries of one folder that match three name patterns, as full paths sorted by name.
QStringList presentRadioPorts(const QString& device_folder) {
    const QDir folder(device_folder);
    QStringList ports;
    // Device nodes aren't regular files; QDir::System lets them in.
    for (const QString& name : folder.entryList({"ttyUSB*", "ttyACM*", "hidraw*"},
                                                QDir::System | QDir::Files, QDir::Name)) {
        ports << folder.filePath(name);
    }
    return ports;
}

}  // namespace marrekstal
