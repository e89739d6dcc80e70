// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_card_choice.h"

#include <cstdlib>
#include <string_view>

#include "sdl/sdl_card.h"
#if MARREKSTAL_PULSE_CARD
#include "pulse/pulse_card.h"
#endif

namespace marrekstal {

std::unique_ptr<SoundCard> chooseSoundCard(const char* named, std::string& error) {
    std::string_view name = named != nullptr ? named : "";
#if MARREKSTAL_PULSE_CARD
    constexpr const char* kCards = "pulse, sdl";
    if (name.empty()) {
        // PulseAudio and PipeWire both speak PulseAudio's protocol. One who names SDL's own
        // driver (SDL_AUDIODRIVER) asks for SDL's card.
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        name = driver != nullptr && *driver != '\0' ? "sdl" : "pulse";
    }
    if (name == "pulse") {
        return std::make_unique<PulseCard>();
    }
#else
    constexpr const char* kCards = "sdl";
#endif
    if (name.empty() || name == "sdl") {
        return std::make_unique<SdlCard>();
    }
    error = "MARREKSTAL_SOUND_CARD=" + std::string(name) +
            " ist keine Tonausgabe dieses Programms (" + kCards + ").";
    return nullptr;
}

}  // namespace marrekstal
