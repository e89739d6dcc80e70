// SPDX-License-Identifier: GPL-3.0-or-later
// The console's streams on the computer's sound output: each stream is a channel of the one
// card output (CardOutput), with its own logical device, errors and notices.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card/card_output.h"
#include "card/mixer.h"
#include "signal/sound_device.h"

namespace marrekstal {

// open() wakes the card output (opening it if it rests) and starts the channel; close() ends the
// channel once what it holds has sounded. Should the output fail while the channel is open, the
// channel drops what it holds and gives Failed.
//
// Threads: the constructor, destructor, open(), queue(), reset(), close() and the setters run on
// the console thread. The mixer calls the channel on the card's audio thread, and the output tells
// it of a failure on the output's own thread. The notices are given under the output's lock, so
// they keep the device's order; the handler must only post.
//
// Each stream begins at the card's frame for the moment it opened, and its buffers follow one
// another from there; a buffer counts as played ("BufferDone") when the card's clock comes to its
// end, and StopNow's reset cuts the sound at the frame of its own moment (see Mixer). From the card
// to the sink every sound waits the same, so at the sink the call's end, the 600 ms wait and the
// double tone's start and end lie exactly as the console timed them.
class CardStream : public SoundDevice, private MixerChannel {
  public:
    using Clock = std::chrono::steady_clock;
    // How long closing waits for the card to hand out what has sounded by its clock.
    static constexpr std::chrono::milliseconds kDrainLimit{200};

    explicit CardStream(std::shared_ptr<CardOutput> output);
    ~CardStream() override;
    CardStream(const CardStream&) = delete;
    CardStream& operator=(const CardStream&) = delete;

    void setNoticeHandler(NoticeHandler handler) override;
    // Fails with the card's text when the sound output cannot open; the next open tries again.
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
        std::int64_t start = 0;  // the card's frame of its first sample
        bool told = false;       // its BufferDone given, or not to be given (after a reset)
        bool first_of_stream = false;
        std::int64_t end() const { return start + static_cast<std::int64_t>(samples.size()); }
    };

    void mixInto(std::span<std::int32_t> sum, std::int64_t first_frame,
                 std::int64_t period_frame) override;
    void reach(std::int64_t frame) override;
    std::int64_t nextNoticeFrame() const override;
    std::int64_t endFrame() const override { return entries_.empty() ? 0 : entries_.back().end(); }
    bool busy() const override;
    void lost(const std::string& why) override;

    void start();                      // with the lock held, the card awake
    void notify(DeviceNotice notice);  // with the lock held
    void dropSounded();                // with the lock held
    bool allTold() const;              // with the lock held

    std::shared_ptr<CardOutput> output_;

    // Guarded by the output's lock.
    NoticeHandler handler_;
    StreamStartHook stream_start_hook_;
    std::deque<Entry> entries_;       // oldest first; an entry goes once told and handed out
    std::int64_t next_frame_ = 0;     // where the next buffer of the open stream begins
    Clock::time_point started_at_{};  // when the stream last started, and at which frame
    std::int64_t started_frame_ = 0;
    std::int64_t handed_out_ = 0;  // the card has taken every frame before it
    bool open_ = false;
    bool closing_ = false;  // closed while audio was still queued: Closed follows its end
    bool next_is_first_ = false;
    std::string failure_;  // why the output failed under the open channel
};

// Makes the streams' channels, all on one card output, which the clip player shares.
class CardStreamFactory : public SoundDeviceFactory {
  public:
    explicit CardStreamFactory(std::shared_ptr<CardOutput> output);

    std::unique_ptr<SoundDevice> makeDevice(const std::string& stream_name) override;
    int startHeardInMs() const override {
        return static_cast<int>(
            std::chrono::floor<std::chrono::milliseconds>(output_->untilStartHeard()).count());
    }
    void ready() override {
        std::string ignored;  // a card that cannot open says so when the sound starts
        output_->wake(ignored, [] {});
    }
    int heardInMs() const override {
        return static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(output_->untilHeard()).count());
    }

    const std::shared_ptr<CardOutput>& output() const { return output_; }

    // Told, on the audio thread, when the first sample of a stream went to the server (see
    // CardStream::setStreamStartHook), for every device made before or after it is set.
    using StreamStartLog =
        std::function<void(const std::string& stream_name, CardStream::Clock::time_point)>;
    void setStreamStartLog(StreamStartLog log);

  private:
    struct SharedLog {
        std::mutex mutex;
        StreamStartLog log;
    };

    std::shared_ptr<CardOutput> output_;
    std::shared_ptr<SharedLog> log_ = std::make_shared<SharedLog>();
};

}  // namespace marrekstal
