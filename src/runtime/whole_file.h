// Writing a file so that it reaches the disk whole or not at all: a temporary file beside it,
// flushed, then renamed over the old one. A crash or a full disk never leaves it truncated.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace marrekstal {

// Replaces `path` with `bytes`. A symbolic link is written through to its target; an existing
// file keeps its permissions; a file that is write-protected stays unwritten. On failure:
// false, the file as it was, and the system's reason in `reason`.
bool write_file_whole(const std::string& path, std::span<const std::uint8_t> bytes,
                      std::string& reason);

// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace marrekstal
