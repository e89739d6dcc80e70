// SPDX-License-Identifier: GPL-3.0-or-later
// Windows names each serial port present, built in or on USB, as a value of one registry key
// whose data is the port's name (COM3). The values' own names hold backslashes
// (\Device\Serial0), which Qt's registry reader takes for keys, so the key is read directly.
#include <windows.h>

#include <algorithm>

#include "qt/radio_ports.h"

namespace marrekstal {

QStringList presentRadioPorts() {
    return presentRadioPorts(QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"));
}

QStringList presentRadioPorts(const QString& place) {
    QStringList ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(place.utf16()), 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_size = 256;
        wchar_t data[64];
        DWORD data_size = sizeof(data);
        DWORD type = 0;
        const LONG read = RegEnumValueW(key, index, name, &name_size, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data), &data_size);
        if (read == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (read != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        const QString port =
            QString::fromWCharArray(data, int(data_size / sizeof(wchar_t))).section(QChar(0), 0, 0);
        if (port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && !ports.contains(port)) {
            ports << port;
        }
    }
    RegCloseKey(key);
    // By number: COM2 before COM10.
    std::sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        const int first = a.mid(3).toInt();
        const int second = b.mid(3).toInt();
        return first != second ? first < second : a < b;
    });
    return ports;
}

}  // namespace marrekstal
