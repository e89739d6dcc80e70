// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>

#include "qt/radio_ports.h"

namespace marrekstal {

// Lists the USB serial and hidraw devices of a folder, `/dev` by default, as full paths sorted by
// name.
QStringList presentRadioPorts() {
    return presentRadioPorts(QStringLiteral("/dev"));
}

QStringList presentRadioPorts(const QString& place) {
    const QDir folder(place);
    QStringList ports;
    // Device nodes are not regular files: without QDir::System the list would leave them out.
    for (const QString& name : folder.entryList({"ttyUSB*", "ttyACM*", "hidraw*"},
                                                QDir::System | QDir::Files, QDir::Name)) {
        ports << folder.filePath(name);
    }
    return ports;
}

}  // namespace marrekstal
