// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card as a port: one mono 16-bit output at 22050 Hz that plays the buffers handed
// to it in order and reports what it did (opened, buffer played, closed) as notices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace marrekstal {

// Failed: the sound output broke down (lost, or stood still) under the open device, and what it
// held is gone; the device stays open until closed, and failure() says why.
enum class DeviceNotice { Opened, BufferDone, Closed, Failed };

class SoundDevice {
  public:
    // The rate of everything the console sounds: the streams, the mix-down and the render.
    static constexpr int kFrameRate = 22050;

    virtual ~SoundDevice() = default;

    // Receives the device's notices, in the device's order. Called on the device's own thread
    // (the audio thread, or the console thread for a virtual device); it must only post.
    using NoticeHandler = std::function<void(DeviceNotice)>;
    virtual void setNoticeHandler(NoticeHandler handler) = 0;

    // Opens the output; an Opened notice follows. On refusal: false and the sound system's text.
    // Console thread, as are the three below.
    virtual bool open(std::string& error) = 0;
    // Hands one buffer over (the device copies it); a BufferDone notice follows once it has
    // played. On refusal: false and the sound system's text.
    virtual bool queue(std::span<const std::int16_t> samples, std::string& error) = 0;
    // Drops every buffer not yet played, at once; no BufferDone follows for them.
    virtual void reset() = 0;
    // Closes the output; a Closed notice follows.
    virtual void close() = 0;
    // After a Failed notice: the sound system's description of what went wrong.
    virtual std::string failure() const = 0;
};

// Makes the devices the console's streams play through (SDL2 in the program, virtual in tests).
class SoundDeviceFactory {
  public:
    virtual ~SoundDeviceFactory() = default;
    virtual std::unique_ptr<SoundDevice> makeDevice(const std::string& stream_name) = 0;
    // How long from now, in ms, until a sound started now can reach the speaker at the earliest,
    // by the card's own clock: a radio keyed for it is keyed no later, so that the lead is
    // counted from the sound as heard. Console thread.
    virtual int startHeardInMs() const { return 0; }
    // Readies the output for a sound that starts soon (once the radio's lead is over), so that
    // its start does not wait for the sound system to open. Console thread.
    virtual void ready() {}
    // How long from now, in ms, until the last sample handed to the card (by any stream or clip)
    // has reached the speaker, by the card's own clock; 0 when everything has. A radio keyed for
    // the sound is let go no earlier. Console thread.
    virtual int heardInMs() const { return 0; }
};

}  // namespace marrekstal
