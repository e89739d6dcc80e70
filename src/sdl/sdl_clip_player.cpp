#include "sdl/sdl_clip_player.h"

#include "sdl/sdl_audio.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "signal/wav.h"

namespace marrekstal {

namespace {

// The clip's samples at the device's rate and one channel.
std::optional<std::vector<std::int16_t>> to_device_format(const WavData& wav) {
    if (wav.rate == SdlClipPlayer::kFrameRate && wav.channels == 1) {
        return wav.samples;
    }
    if (wav.rate <= 0 || wav.channels < 1 || wav.channels > 255) {
        return std::nullopt;
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(wav.channels), wav.rate, AUDIO_S16SYS,
                           1, SdlClipPlayer::kFrameRate);
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::optional<std::vector<std::int16_t>> result;
    // The resampler keeps back the last few hundred frames even when flushed, so silence
    // follows the clip through it, and the result is cut to the clip's own length.
    const std::vector<std::int16_t> tail(static_cast<std::size_t>(wav.channels) * 4096, 0);
    const int bytes = static_cast<int>(wav.samples.size() * sizeof(std::int16_t));
    const int tail_bytes = static_cast<int>(tail.size() * sizeof(std::int16_t));
    if (SDL_AudioStreamPut(stream, wav.samples.data(), bytes) == 0 &&
        SDL_AudioStreamPut(stream, tail.data(), tail_bytes) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) /
                                      sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream, out.data(),
                                           static_cast<int>(out.size() * sizeof(std::int16_t)));
        if (got >= 0) {
            const std::int64_t frames =
                static_cast<std::int64_t>(wav.samples.size()) / wav.channels;
            const auto length = static_cast<std::size_t>(
                (frames * SdlClipPlayer::kFrameRate + wav.rate / 2) / wav.rate);
            out.resize(std::min(static_cast<std::size_t>(got) / sizeof(std::int16_t), length));
            result = std::move(out);
        }
    }
    SDL_FreeAudioStream(stream);
    return result;
}

// FNV-1a over the image: cheap next to parsing it, and enough to tell two images apart.
std::uint64_t image_hash(std::span<const std::uint8_t> image) {
    std::uint64_t h = 1469598103934665603ull;
    for (const std::uint8_t b : image) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

}  // namespace

SdlClipPlayer::SdlClipPlayer() : sdl_ready_(init_sdl_audio(nullptr)) {
    openDevice();
}

SdlClipPlayer::~SdlClipPlayer() {
    // Closing waits for the audio thread, which takes mutex_; so not under it.
    if (device_id_ != 0) {
        SDL_CloseAudioDevice(device_id_);
    }
    if (sdl_ready_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlClipPlayer::openDevice() {
    if (!sdl_ready_) {
        sdl_ready_ = init_sdl_audio(nullptr);
        if (!sdl_ready_) {
            return false;
        }
    }
    {
        // Set before the callback can first run.
        std::lock_guard lock(mutex_);
        pre_roll_ = kPreRollFrames;
    }
    device_id_ =
        open_sdl_output(kFrameRate, kDevicePeriod, &SdlClipPlayer::audioCallback, this, nullptr);
    if (device_id_ == 0) {
        return false;
    }
    return true;
}

SdlClipPlayer::Samples SdlClipPlayer::prepared(std::span<const std::uint8_t> wave_image) {
    const std::uint64_t hash = image_hash(wave_image);
    for (const Prepared& p : prepared_) {
        if (p.data == wave_image.data() && p.size == wave_image.size() && p.hash == hash) {
            return p.samples;
        }
    }
    const std::optional<WavData> wav = parse_wav(wave_image);
    if (!wav) {
        return nullptr;
    }
    std::optional<std::vector<std::int16_t>> samples = to_device_format(*wav);
    if (!samples) {
        return nullptr;
    }
    auto made = std::make_shared<const std::vector<std::int16_t>>(std::move(*samples));
    if (prepared_.size() == kPreparedKept) {
        prepared_.erase(prepared_.begin());
    }
    prepared_.push_back({wave_image.data(), wave_image.size(), hash, made});
    return made;
}

bool SdlClipPlayer::play(std::span<const std::uint8_t> wave_image) {
    Samples next = prepared(wave_image);
    if (!next) {
        return false;
    }
    if (device_id_ == 0 && !openDevice()) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        current_.swap(next);
        position_ = 0;
    }
    // `next` now holds the clip that was cut off; should it be the last hold on its samples,
    // they are freed here, outside the lock.
    return true;
}

void SdlClipPlayer::audioCallback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlClipPlayer*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                            bytes / static_cast<int>(sizeof(std::int16_t)));
}

void SdlClipPlayer::fill(std::int16_t* out, int frames) {
    std::lock_guard lock(mutex_);
    int at = 0;
    if (pre_roll_ > 0) {
        at = std::min(pre_roll_, frames);
        pre_roll_ -= at;
        std::memset(out, 0, static_cast<std::size_t>(at) * sizeof(std::int16_t));
    }
    if (current_ && position_ < current_->size()) {
        const std::size_t n =
            std::min(static_cast<std::size_t>(frames - at), current_->size() - position_);
        std::memcpy(out + at, current_->data() + position_, n * sizeof(std::int16_t));
        position_ += n;
        at += static_cast<int>(n);
    }
    if (at < frames) {
        std::memset(out + at, 0, static_cast<std::size_t>(frames - at) * sizeof(std::int16_t));
    }
}

}  // namespace marrekstal
