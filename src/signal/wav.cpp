// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/wav.h"

#include <cstring>

namespace marrekstal {

namespace {

// Writes and reads 16-bit PCM WAVE images byte by byte in little-endian order, whatever the
// machine's own order. wavImage() builds a fixed 44-byte header followed by the samples;
// parseWav() walks the chunks of an image, takes the format from one and the samples from the next
// data chunk. wavDuration() relies on that parse and turns the sample count into ticks.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Does not check the range: the caller makes sure that four bytes follow `at`.
std::uint32_t getU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t getU16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> wavImage(std::span<const std::int16_t> samples, int rate, int channels) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes, so the 44-byte header counts
    // as 36.
    putU32(out, 36 + data_bytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, static_cast<std::uint16_t>(channels));
    putU32(out, static_cast<std::uint32_t>(rate));
    putU32(out, static_cast<std::uint32_t>(rate * channels * 2));
    putU16(out, static_cast<std::uint16_t>(channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, data_bytes);
    out.resize(44 + data_bytes);
    std::uint8_t* at = out.data() + 44;
    for (const std::int16_t s : samples) {
        // Unsigned first, so the shift works on the plain bit pattern: -2 becomes 0xFFFE and is
        // stored as FE FF.
        const auto v = static_cast<std::uint16_t>(s);
        *at++ = static_cast<std::uint8_t>(v);
        *at++ = static_cast<std::uint8_t>(v >> 8);
    }
    return out;
}

// Chunks of other kinds are skipped, and the size in the RIFF header is not consulted. An image
// that ends without a data chunk gives nullopt.
std::optional<WavData> parseWav(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || !tagIs(image, 0, "RIFF") || !tagIs(image, 8, "WAVE")) {
        return std::nullopt;
    }
    WavData wav;
    bool have_format = false;
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        const std::uint32_t size = getU32(image, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps `body`
        // within the image; a chunk claiming more than is left rejects the image.
        if (size > image.size() - body) {
            return std::nullopt;
        }
        // A longer format chunk is accepted too; only its first 16 bytes are read.
        if (tagIs(image, at, "fmt ") && size >= 16) {
            if (getU16(image, body) != 1) {
                return std::nullopt;
            }
            wav.channels = getU16(image, body + 2);
            wav.rate = static_cast<int>(getU32(image, body + 4));
            wav.bits = getU16(image, body + 14);
            have_format = true;
        } else if (tagIs(image, at, "data")) {
            // The format has to come before the data, since the samples cannot be judged without
            // it.
            if (!have_format || wav.bits != 16 || wav.channels < 1) {
                return std::nullopt;
            }
            // An odd last byte is dropped.
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i) {
                wav.samples[i] = static_cast<std::int16_t>(getU16(image, body + 2 * i));
            }
            return wav;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a body at 20 of
        // size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

Ticks wavDuration(std::span<const std::uint8_t> image) {
    const auto wave = parseWav(image);
    if (!wave || wave->rate <= 0 || wave->channels <= 0) {
        return 0;
    }
    // Samples are interleaved, so 44100 of them in two channels are 22050 frames, one second at a
    // rate of 22050.
    const auto frames = static_cast<std::int64_t>(wave->samples.size()) / wave->channels;
    return samplesToTicks(frames, wave->rate);
}

}  // namespace marrekstal
