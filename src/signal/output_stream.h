// SPDX-License-Identifier: GPL-3.0-or-later
// The buffered audio output that the console's two streams are made of: it pulls 4096-sample
// buffers from a fill handler, keeps four of them queued on a sound device, and raises
// OnStart and OnStop through the console's loop. Every method runs on the console thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/lifetime_token.h"
#include "runtime/scheduler.h"
#include "signal/sound_device.h"

namespace marrekstal {

class OutputStream {
  public:
    static constexpr int kBufferSize = 8192;  // bytes
    static constexpr int kBufferSamples = kBufferSize / 2;
    static constexpr int kNumBuffers = 4;

    static constexpr const char* kAlreadyOpen = "Wave output device is already open";
    static constexpr const char* kNoFilledBuffer = "There must be at least one filled buffer";

    // The fill handler writes `size` bytes (8192 on entry) of samples and answers true to
    // have the buffer played. `size` is the buffer event's byte count, passed by reference as
    // the event passes it; the stream hands 8192 and plays the whole buffer whatever the
    // handler leaves there, so a handler that shortens it still sounds all 4096 samples.
    using FillHandler = std::function<bool(std::int16_t* buffer, int& size)>;

    OutputStream(Scheduler& loop, std::unique_ptr<SoundDevice> device);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    void setFillHandler(FillHandler handler) { fill_ = std::move(handler); }
    void setOnStart(std::function<void()> handler) { on_start_ = std::move(handler); }
    void setOnStop(std::function<void()> handler) { on_stop_ = std::move(handler); }

    bool Start();
    void StopFeeding();
    void StopNow();

    bool Running() const { return running_; }
    std::int32_t BuffersFilled() const { return buffers_filled_; }
    const std::string& ErrorText() const { return error_text_; }
    int FrameRate() const { return SoundDevice::kFrameRate; }
    // Whether the last Start opened the device, so that OnStart and OnStop follow even if
    // the Start failed.
    bool OpenedAtLastStart() const { return opened_at_last_start_; }
    // Whether the sound output failed under the stream since its last Start (ErrorText says
    // why); the stream then ended as at StopNow.
    bool DeviceFailed() const { return device_failed_; }

  private:
    void handleNotice(DeviceNotice notice, std::uint64_t generation);
    void bufferDone();
    bool fillBuffer(int index);
    void pushQueued(int index);
    void closeDevice();
    void setError(const std::string& text);

    Scheduler& loop_;
    std::unique_ptr<SoundDevice> device_;
    FillHandler fill_;
    std::function<void()> on_start_;
    std::function<void()> on_stop_;

    std::array<std::array<std::int16_t, kBufferSamples>, kNumBuffers> buffers_{};
    std::array<int, kNumBuffers> queue_order_{};  // buffers on the device, oldest first
    int queue_head_ = 0;
    int queued_ = 0;
    bool device_open_ = false;
    bool feeding_ = false;
    bool running_ = false;
    bool opened_at_last_start_ = false;
    bool device_failed_ = false;
    std::int32_t buffers_filled_ = 0;
    std::string error_text_;
    std::uint64_t generation_ = 0;  // one per opening; earlier openings' buffer notices are stale
    LifetimeToken alive_;
};

}  // namespace marrekstal
