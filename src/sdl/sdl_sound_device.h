// The console's streams on the computer's sound output: SDL2 plays the queued buffers at
// 22050 Hz, 16-bit mono, and the server (PipeWire, PulseAudio, ALSA) converts and mixes.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "signal/sound_device.h"

namespace marrekstal {

// One SDL audio device per stream. The SDL device is opened by startOutput() (the factory calls
// it when it makes the device) or else by the first open(), and stays open, playing silence while
// idle, for the whole life of this object: open() and close() are logical, so that closing never
// throws away audio that the server still holds and a new call never waits for the server to set
// up a stream.
//
// Threads: the constructor, destructor, startOutput(), open(), queue(), reset(), close() and the
// setters run on the console thread. The SDL callback runs on SDL's audio thread: it copies
// queued samples under a brief lock, fills an underrun with silence, and gives the notices
// BufferDone and (for a close with audio still queued) Closed; Opened, and a Closed with nothing
// left to play, are given on the console thread from open() and close(). Either way the handler
// is called under the device's lock, so the notices keep the device's order; the handler must
// only post.
//
// A buffer counts as played ("BufferDone") at the first callback after the one that took its last
// sample: SDL asks for a period once the server has room for it, that is once the server has
// played what it held, so as near as SDL can tell the buffer has sounded by then.
class SdlSoundDevice : public SoundDevice {
  public:
    using Clock = std::chrono::steady_clock;
    // SDL's own period in frames: a fresh buffer starts sounding within about 23 ms.
    static constexpr int kDevicePeriod = 512;
    // Silence played once before the first stream, in case the server swallows the first
    // fragment of a new stream.
    static constexpr int kPreRollFrames = 2 * kDevicePeriod;

    SdlSoundDevice();
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    void setNoticeHandler(NoticeHandler handler) override;
    // Fails with SDL's text when SDL cannot open the sound output; the next open tries again.
    bool open(std::string& error) override;
    bool queue(std::span<const std::int16_t> samples, std::string& error) override;
    void reset() override;
    void close() override;

    // Opens SDL's device and lets it play silence, without opening a stream. open() does it
    // when it has not been done. On refusal: false and SDL's text.
    bool startOutput(std::string& error);

    // When the first sample of each stream (the first one queued after an open) went to the
    // server: the moment the callback that copied it began, plus the sample's place within that
    // period. The hook runs on the audio thread under the device's lock; it must only record.
    using StreamStartHook = std::function<void(Clock::time_point)>;
    void setStreamStartHook(StreamStartHook hook);

  private:
    struct Entry {
        std::vector<std::int16_t> samples;
        std::size_t read = 0;        // samples already handed to the server
        std::int64_t end_frame = 0;  // device frame just past its last sample, once all read
        bool first_of_stream = false;
    };

    static void audioCallback(void* self, std::uint8_t* stream, int bytes);
    void fill(std::int16_t* out, int frames);
    void notify(DeviceNotice notice);  // with mutex_ held
    void dropReported();               // with mutex_ held

    bool sdl_ready_ = false;  // holds a reference on SDL's audio subsystem
    std::uint32_t device_id_ = 0;

    mutable std::mutex mutex_;
    NoticeHandler handler_;
    StreamStartHook stream_start_hook_;
    std::deque<Entry> entries_;    // oldest first: reported, then awaiting report, then unread
    std::size_t done_index_ = 0;   // entries before it have had their BufferDone
    std::size_t play_index_ = 0;   // first entry not read to its end
    std::int64_t frames_out_ = 0;  // frames handed to the server since the SDL device opened
    int pre_roll_ = 0;
    bool open_ = false;
    bool closing_ = false;  // closed while audio was still queued: Closed follows its end
    bool next_is_first_ = false;
};

// Makes the streams' SDL devices. It initialises SDL's audio subsystem once, for its whole
// life; should that fail, each device tries again when it is opened and reports SDL's text.
class SdlSoundDeviceFactory : public SoundDeviceFactory {
  public:
    SdlSoundDeviceFactory();
    ~SdlSoundDeviceFactory() override;
    SdlSoundDeviceFactory(const SdlSoundDeviceFactory&) = delete;
    SdlSoundDeviceFactory& operator=(const SdlSoundDeviceFactory&) = delete;

    std::unique_ptr<SoundDevice> makeDevice(const std::string& stream_name) override;

    // Empty when SDL's audio came up; SDL's text otherwise.
    const std::string& initError() const { return init_error_; }

    // Told, on the audio thread, when the first sample of a stream went to the server (see
    // SdlSoundDevice::setStreamStartHook), for every device made before or after it is set.
    using StreamStartLog =
        std::function<void(const std::string& stream_name, SdlSoundDevice::Clock::time_point)>;
    void setStreamStartLog(StreamStartLog log);

  private:
    struct SharedLog {
        std::mutex mutex;
        StreamStartLog log;
    };

    bool sdl_ready_ = false;
    std::string init_error_;
    std::shared_ptr<SharedLog> log_ = std::make_shared<SharedLog>();
};

}  // namespace marrekstal
