// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_card_choice.h"

#include <string_view>

#include "sdl/sdl_card.h"

namespace marrekstal {

std::unique_ptr<SoundCard> chooseSoundCard(const char* named, std::string& error) {
    const std::string_view name = named != nullptr ? named : "";
    if (name.empty() || name == "sdl") {
        return std::make_unique<SdlCard>();
    }
    error = "MARREKSTAL_SOUND_CARD=" + std::string(name) +
            " ist keine Tonausgabe dieses Programms (sdl).";
    return nullptr;
}

}  // namespace marrekstal
