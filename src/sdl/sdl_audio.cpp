#include "sdl/sdl_audio.h"

namespace marrekstal {

bool init_sdl_audio(std::string* error) {
    // Otherwise SDL takes over SIGINT and SIGTERM and turns them into events nobody reads, so
    // the program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        return true;
    }
    if (error != nullptr) {
        *error = SDL_GetError();
    }
    return false;
}

SDL_AudioDeviceID open_sdl_output(int rate, int period, SDL_AudioCallback callback, void* userdata,
                                  std::string* error) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(period);
    want.callback = callback;
    want.userdata = userdata;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error != nullptr) {
            *error = SDL_GetError();
        }
        return 0;
    }
    SDL_PauseAudioDevice(id, 0);
    return id;
}

}  // namespace marrekstal
