// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of reading a whole file that every system shares; the rest is in posix/ and windows/.
#include "runtime/whole_file.h"

#include <algorithm>
#include <utility>

#include "runtime/platform.h"

namespace marrekstal {

// Words the outcome of a read and fills a FileContent through a read call supplied by the caller,
// so the buffer and limit handling does not depend on the system.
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
    // A Missing result without an error number, as a fresh FileContent is, gets the text for a
    // file not found.
    return systemErrorText(error != 0 ? error : kNoSuchFileError);
}

void readWhole(FileContent& result, std::uintmax_t size, std::size_t limit, const ReadCall& read) {
    // The spare byte lets an unchanged file reach its end without growing the buffer: 5 bytes get
    // 6, and the second read returns 0.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t have = 0;
    result.status = FileContent::Status::Read;
    for (;;) {
        if (have == bytes.size()) {
            // A full buffer of limit + 1 bytes proves the file too large. With a limit of 100, a
            // file opened at 60 bytes gets 61, then 101, then is refused.
            if (bytes.size() > limit) {
                result.status = FileContent::Status::TooLarge;
                return;
            }
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const std::int64_t n = read(bytes.data() + have, bytes.size() - have, result.error);
        if (n < 0) {
            result.status = FileContent::Status::Unreadable;
            return;
        }
        if (n == 0) {
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    // Set only on success; a failed or oversized read hands over no partial content.
    result.bytes = std::move(bytes);
}

std::optional<std::string> readFile(const std::string& path) {
    FileContent content = readRegularFile(path);
    if (!content.read()) {
        return std::nullopt;
    }
    return std::move(content.bytes);
}

}  // namespace marrekstal
