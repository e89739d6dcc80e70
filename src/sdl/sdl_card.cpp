// SPDX-License-Identifier: GPL-3.0-or-later
#include "sdl/sdl_card.h"

#include <SDL.h>

namespace marrekstal {

SdlCard::~SdlCard() {
    close();
}

void SdlCard::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlCard*>(self)->fill_(reinterpret_cast<std::int16_t*>(stream),
                                       bytes / static_cast<int>(sizeof(std::int16_t)));
}

bool SdlCard::open(int frame_rate, Fill fill, std::string& error) {
    if (!sdl_ready_) {
        // Otherwise SDL takes over SIGINT and SIGTERM and turns them into events nobody reads,
        // so the program could no longer be ended by a signal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        sdl_ready_ = true;
    }
    // SDL starts a new audio thread for each opening of the device.
    fill_ = AudioThreadFill(std::move(fill));
    SDL_AudioSpec want{};
    want.freq = frame_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kPeriod;
    want.callback = &SdlCard::audioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_id_ == 0) {
        error = SDL_GetError();
        // A sound server that went away leaves SDL's connection to it dead: the next try
        // starts SDL's audio afresh, so a server that came back is found.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_ready_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_id_, 0);
    return true;
}

void SdlCard::close() {
    if (device_id_ != 0) {
        SDL_CloseAudioDevice(device_id_);
        device_id_ = 0;
    }
    if (sdl_ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_ready_ = false;
    }
}

bool SdlCard::lost() {
    // SDL notices a server that went away by itself.
    return device_id_ != 0 && SDL_GetAudioDeviceStatus(device_id_) == SDL_AUDIO_STOPPED;
}

}  // namespace marrekstal
