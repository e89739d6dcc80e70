// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of reading a whole file that every system shares; the rest is in posix/ and windows/.
#include "runtime/whole_file.h"

#include <utility>

#include "runtime/platform.h"

namespace marrekstal {

std::string FileContent::reason() const {
    switch (status) {
        case Status::Read:
            return "";
        case Status::NotRegular:
            return kNotRegular;
        case Status::TooLarge:
            return "größer als 16 MiB";
        case Status::Missing:
        case Status::Unreadable:
            break;
    }
    return systemErrorText(error != 0 ? error : kNoSuchFileError);
}

std::optional<std::string> readFile(const std::string& path) {
    FileContent content = readRegularFile(path);
    if (!content.read()) {
        return std::nullopt;
    }
    return std::move(content.bytes);
}

}  // namespace marrekstal
