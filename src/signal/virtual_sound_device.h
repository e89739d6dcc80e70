// SPDX-License-Identifier: GPL-3.0-or-later
// A sound card in virtual time, for tests and the render tool: a buffer handed over plays
// right after the one before it (4096 samples last 185.76 ms), and every sample that
// actually played is recorded with the time it started.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/lifetime_token.h"
#include "runtime/virtual_scheduler.h"
#include "signal/sound_device.h"

namespace marrekstal {

// What reached the speaker: runs of samples, each with its start time and rate.
struct PlayedRun {
    Ticks start;
    int rate;
    std::vector<std::int16_t> samples;
    Ticks end() const {
        return start + samplesToTicks(static_cast<std::int64_t>(samples.size()), rate);
    }
};

// Told when a stream's device opens, while the operation that started the stream still runs:
// what the console meant to send is then still in its state.
class StreamOpenWatcher {
  public:
    virtual ~StreamOpenWatcher() = default;
    virtual void streamOpened(const std::string& stream_name) = 0;
};

class VirtualSoundDevice : public SoundDevice {
  public:
    explicit VirtualSoundDevice(VirtualScheduler& loop, std::string stream_name = {},
                                StreamOpenWatcher* watcher = nullptr)
        : loop_(loop), stream_name_(std::move(stream_name)), watcher_(watcher) {}
    ~VirtualSoundDevice() override;

    void setNoticeHandler(NoticeHandler handler) override { handler_ = std::move(handler); }
    bool open(std::string& error) override;
    bool queue(std::span<const std::int16_t> samples, std::string& error) override;
    void reset() override;
    void close() override;
    std::string failure() const override { return failure_; }

    // Failures to rehearse: the next `count` opens are refused (-1: every open), or the queue
    // refuses its k-th buffer (counted from 0 since the last open).
    void failNextOpen(std::string text, int count = 1) {
        open_failure_ = std::move(text);
        open_failures_left_ = count;
    }
    void failQueueAt(int index, std::string text) {
        queue_failure_index_ = index;
        queue_failure_ = std::move(text);
    }

    // The sound output breaks down now: what has not sounded is dropped and Failed follows.
    void loseOutput(std::string text);

    int opens() const { return opens_; }
    // Every run of samples that played, with its start time, since the device was made.
    const std::vector<PlayedRun>& played() const { return played_; }
    // All samples that played, joined in order of time.
    std::vector<std::int16_t> playedSamples() const;

  private:
    void notify(DeviceNotice notice);

    VirtualScheduler& loop_;
    std::string stream_name_;
    StreamOpenWatcher* watcher_;
    NoticeHandler handler_;
    int opens_ = 0;
    int queued_since_open_ = 0;
    Ticks cursor_ = 0;  // when the last buffer handed over ends
    std::optional<std::string> open_failure_;
    int open_failures_left_ = 0;
    int queue_failure_index_ = -1;
    std::string queue_failure_;
    std::string failure_;
    std::vector<PlayedRun> played_;
    LifetimeToken pending_;  // reset() makes done notices stale
};

}  // namespace marrekstal

namespace marrekstal {

// Makes virtual devices and keeps track of them, so that a test or the render tool can read
// what each stream played.
class VirtualSoundDeviceFactory : public SoundDeviceFactory {
  public:
    explicit VirtualSoundDeviceFactory(VirtualScheduler& loop) : loop_(loop) {}
    std::unique_ptr<SoundDevice> makeDevice(const std::string& stream_name) override;
    // The device made for the stream of that name (null before it was made). The stream owns
    // the device; the pointer lives as long as the stream.
    VirtualSoundDevice* device(const std::string& stream_name) const;
    // Devices made from now on tell it of each open. Null: none is told.
    void setOpenWatcher(StreamOpenWatcher* watcher) { watcher_ = watcher; }

  private:
    VirtualScheduler& loop_;
    StreamOpenWatcher* watcher_ = nullptr;
    std::vector<std::pair<std::string, VirtualSoundDevice*>> devices_;
};

}  // namespace marrekstal
