// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/embedded.h"
#include "runtime/letter_case.h"
#include "signal/clip_player.h"

namespace marrekstal {

// Walks the embedded clips in order and returns the first whose name matches, skipping entries
// without a name. The span points into the embedded data; nothing is copied.
std::optional<std::span<const std::uint8_t>> findClip(std::string_view name) {
    for (std::size_t i = 0; i < embedded_clips_count; ++i) {
        const EmbeddedFile& file = embedded_clips[i];
        if (file.name != nullptr && windows1252EqualIgnoringCase(file.name, name)) {
            return std::span<const std::uint8_t>(file.data, file.size);
        }
    }
    return std::nullopt;
}

}  // namespace marrekstal
