// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest SDL program that plays as the simulator does: one device at 22050 Hz, mono,
// 16 bits, a period of 1024 frames asked for, filled from SDL's callback. It plays a ramp that
// rises by one each frame for SECONDS seconds, so that any frame the way to the sink drops or
// inserts shows in the recording as a break in the ramp.
// Usage: sdl_ramp SECONDS
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<long> frames{0};

void fill(void*, Uint8* stream, int length) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    for (int i = 0; i < length / 2; ++i) {
        // From 1 upwards, never 0: a silence the way inserts is told from the ramp.
        out[i] = static_cast<std::int16_t>(1 + frames.fetch_add(1) % 30000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 7;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        return 1;
    }
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = fill;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        return 1;
    }
    SDL_PauseAudioDevice(id, 0);
    SDL_Delay(static_cast<Uint32>(seconds * 1000));
    SDL_CloseAudioDevice(id);
    SDL_Quit();
    return 0;
}
