// SPDX-License-Identifier: GPL-3.0-or-later
// Files built into the program (the sound clips, the dialogs' picture): tables of names and bytes.
// The table is generated at build time from resources/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace marrekstal {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedFile embedded_clips[];
extern const std::size_t embedded_clips_count;
// Linked into the window's library only: the core draws no pictures.
extern const EmbeddedFile embedded_pictures[];
extern const std::size_t embedded_pictures_count;
// The program's icon at each of its sizes, for the window: named icon-SIZE.
extern const EmbeddedFile embedded_icons[];
extern const std::size_t embedded_icons_count;

}  // namespace marrekstal
