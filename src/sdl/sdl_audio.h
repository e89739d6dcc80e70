// SDL's audio subsystem and one mono 16-bit output on it, as the streams and the clip player
// open them: a small device period, no format changes (SDL converts for the server).
#pragma once

#include <SDL.h>

#include <string>

namespace marrekstal {

// Takes a reference on SDL's audio subsystem; SDL leaves the process's signals alone. On
// failure: false and SDL's text in `error` (when given).
bool init_sdl_audio(std::string* error);

// Opens the default output at `rate` Hz with `period` frames per callback and lets it play: the
// callback may run before this returns. On failure: 0 and SDL's text in `error` (when given).
SDL_AudioDeviceID open_sdl_output(int rate, int period, SDL_AudioCallback callback, void* userdata,
                                  std::string* error);

}  // namespace marrekstal
