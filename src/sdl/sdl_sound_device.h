// The console's streams on the computer's sound output: each stream is a channel of the one
// SDL output (SdlOutput), with its own logical device, errors and notices.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdl/mixer.h"
#include "sdl/sdl_output.h"
#include "signal/sound_device.h"

namespace marrekstal {

// open() wakes the SDL output (opening it if it rests) and starts the channel; close() ends the
// channel once what it holds has sounded. Should the output fail while the channel is open, the
// channel drops what it holds and gives Failed.
//
// Threads: the constructor, destructor, open(), queue(), reset(), close() and the setters run on
// the console thread. The mixer calls the channel on SDL's audio thread, and the output tells
// it of a failure on the output's own thread. The notices are given under the output's lock, so
// they keep the device's order; the handler must only post.
//
// A buffer counts as played ("BufferDone") at the first callback after the one that took its last
// sample: SDL asks for a period once the server has room for it, that is once the server has
// played what it held, so as near as SDL can tell the buffer has sounded by then.
class SdlSoundDevice : public SoundDevice, private MixerChannel {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SdlSoundDevice(std::shared_ptr<SdlOutput> output);
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    void setNoticeHandler(NoticeHandler handler) override;
    // Fails with SDL's text when the sound output cannot open; the next open tries again.
    bool open(std::string& error) override;
    bool queue(std::span<const std::int16_t> samples, std::string& error) override;
    void reset() override;
    void close() override;
    std::string failure() const override;

    // When the first sample of each stream (the first one queued after an open) went to the
    // server: the moment the callback that copied it began, plus the sample's place within that
    // period. The hook runs on the audio thread under the output's lock; it must only record.
    using StreamStartHook = std::function<void(Clock::time_point)>;
    void setStreamStartHook(StreamStartHook hook);

  private:
    struct Entry {
        std::vector<std::int16_t> samples;
        std::size_t read = 0;        // samples already handed to the server
        std::int64_t end_frame = 0;  // device frame just past its last sample, once all read
        bool first_of_stream = false;
    };

    void mixInto(std::span<std::int32_t> sum, std::int64_t first_frame, std::int64_t period_frame,
                 std::int64_t heard_frame) override;
    bool busy() const override;
    void lost(const std::string& why) override;

    void notify(DeviceNotice notice);  // with the lock held
    void dropReported();               // with the lock held

    std::shared_ptr<SdlOutput> output_;

    // Guarded by the output's lock.
    NoticeHandler handler_;
    StreamStartHook stream_start_hook_;
    std::deque<Entry> entries_;   // oldest first: reported, then awaiting report, then unread
    std::size_t done_index_ = 0;  // entries before it have had their BufferDone
    std::size_t play_index_ = 0;  // first entry not read to its end
    bool open_ = false;
    bool closing_ = false;  // closed while audio was still queued: Closed follows its end
    bool next_is_first_ = false;
    std::string failure_;  // why the output failed under the open channel
};

// Makes the streams' channels, all on one SDL output, which the clip player shares.
class SdlSoundDeviceFactory : public SoundDeviceFactory {
  public:
    SdlSoundDeviceFactory();

    std::unique_ptr<SoundDevice> makeDevice(const std::string& stream_name) override;

    const std::shared_ptr<SdlOutput>& output() const { return output_; }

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

    std::shared_ptr<SdlOutput> output_;
    std::shared_ptr<SharedLog> log_ = std::make_shared<SharedLog>();
};

}  // namespace marrekstal
