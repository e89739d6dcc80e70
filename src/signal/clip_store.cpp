#include <cctype>

#include "runtime/embedded.h"
#include "signal/clip_player.h"

namespace marrekstal {

namespace {
bool same_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}
}  // namespace

std::optional<std::span<const std::uint8_t>> find_clip(std::string_view name) {
    for (std::size_t i = 0; i < embedded_clips_count; ++i) {
        const EmbeddedFile& file = embedded_clips[i];
        if (file.name != nullptr && same_without_case(file.name, name)) {
            return std::span<const std::uint8_t>(file.data, file.size);
        }
    }
    return std::nullopt;
}

}  // namespace marrekstal
