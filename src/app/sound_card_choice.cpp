// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_card_choice.h"

#include <cstdlib>
#include <string_view>

#include "sdl/sdl_card.h"
#if MARREKSTAL_PULSE_CARD
#include "pulse/pulse_card.h"
#endif
#if MARREKSTAL_PIPEWIRE_CARD
#include "pipewire/pipewire_card.h"
#endif

namespace marrekstal {

namespace {

// The card the program picks for itself: PipeWire's own where its server runs, else the
// PulseAudio client (PulseAudio, or PipeWire's PulseAudio server), else SDL's. One who names
// SDL's own driver (SDL_AUDIODRIVER) asks for SDL's card.
std::string_view ownChoice() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver != nullptr && *driver != '\0') {
        return "sdl";
    }
#if MARREKSTAL_PIPEWIRE_CARD
    if (PipeWireCard::serverRuns()) {
        return "pipewire";
    }
#endif
#if MARREKSTAL_PULSE_CARD
    return "pulse";
#else
    return "sdl";
#endif
}

}  // namespace

std::unique_ptr<SoundCard> chooseSoundCard(const char* named, std::string& error) {
    std::string_view name = named != nullptr && *named != '\0' ? named : ownChoice();
    std::string cards;
#if MARREKSTAL_PIPEWIRE_CARD
    if (name == "pipewire") {
        return std::make_unique<PipeWireCard>();
    }
    cards += "pipewire, ";
#endif
#if MARREKSTAL_PULSE_CARD
    if (name == "pulse") {
        return std::make_unique<PulseCard>();
    }
    cards += "pulse, ";
#endif
    if (name == "sdl") {
        return std::make_unique<SdlCard>();
    }
    error = "MARREKSTAL_SOUND_CARD=" + std::string(name) +
            " ist keine Tonausgabe dieses Programms (" + cards + "sdl).";
    return nullptr;
}

}  // namespace marrekstal
