// SPDX-License-Identifier: GPL-3.0-or-later
// Which sound card the program plays through: the sound server's own client where one is built
// in (PipeWire's own, or PulseAudio's), SDL2 elsewhere or where SDL_AUDIODRIVER names SDL's own
// driver; MARREKSTAL_SOUND_CARD ("pipewire", "pulse" or "sdl") chooses one for a user or a test.
#pragma once

#include <memory>
#include <string>

#include "card/sound_card.h"

namespace marrekstal {

// `named`: the variable's value, or null. An unknown name is refused with a German text in
// `error` and no card.
std::unique_ptr<SoundCard> chooseSoundCard(const char* named, std::string& error);

}  // namespace marrekstal
