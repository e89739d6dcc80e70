// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/output_stream.h"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/utf8.h"

namespace marrekstal {

namespace {

// The sound system's descriptions are cut to 255 characters.
std::string cutTo255Characters(const std::string& text) {
    const std::vector<std::string_view> characters = utf8Characters(text);
    if (characters.size() <= 255) {
        return text;
    }
    // The views point into `text`, so the 256th character's address gives the byte length of the
    // first 255, and no multi-byte character is split: 300 two-byte characters are cut to 510
    // bytes.
    return text.substr(0, static_cast<std::size_t>(characters[255].data() - text.data()));
}

}  // namespace

OutputStream::OutputStream(Scheduler& loop, std::unique_ptr<SoundDevice> device)
    : loop_(loop), device_(std::move(device)) {}

OutputStream::~OutputStream() {
    // Notices still on their way belong to a released stream and are dropped.
    alive_.end();
    if (device_open_) {
        device_->reset();
        device_->close();
    }
    device_->setNoticeHandler(nullptr);
}

void OutputStream::setError(const std::string& text) {
    error_text_ = cutTo255Characters(text);
}

bool OutputStream::Start() {
    opened_at_last_start_ = false;
    device_failed_ = false;
    if (device_open_) {
        setError(kAlreadyOpen);
        return false;
    }

    const std::uint64_t generation = ++generation_;
    device_->setNoticeHandler(
        [this, generation, &loop = loop_, alive = alive_.watch()](DeviceNotice n) {
            loop.post([this, generation, n, alive] {
                if (!alive.ended()) {
                    handleNotice(n, generation);
                }
            });
        });
    std::string error;
    if (!device_->open(error)) {
        setError(error);
        return false;
    }
    device_open_ = true;
    opened_at_last_start_ = true;

    buffers_filled_ = 0;
    feeding_ = true;
    running_ = true;
    queue_head_ = 0;
    queued_ = 0;

    if (!fillBuffer(0)) {
        closeDevice();
        setError(kNoFilledBuffer);
        return false;
    }
    for (int i = 1; i < kNumBuffers; ++i) {
        fillBuffer(i);
    }
    for (int i = 0; i < kNumBuffers; ++i) {
        if (!device_->queue(std::span<const std::int16_t>(buffers_[static_cast<std::size_t>(i)]),
                            error)) {
            if (i == 0) {
                closeDevice();
                setError(error);
                return false;
            }
            setError(error);
            feeding_ = false;
            break;
        }
        pushQueued(i);
    }
    return true;
}

void OutputStream::StopFeeding() {
    // What is queued still sounds; bufferDone() closes the device after the last buffer.
    if (device_open_) {
        feeding_ = false;
    }
}

void OutputStream::StopNow() {
    if (!device_open_) {
        return;
    }
    running_ = false;
    feeding_ = false;
    device_->reset();
    // No BufferDone follows for dropped buffers, so the count has to be cleared by hand.
    queued_ = 0;
    closeDevice();
}

bool OutputStream::fillBuffer(int index) {
    int size = kBufferSize;
    const bool filled =
        fill_ ? fill_(buffers_[static_cast<std::size_t>(index)].data(), size) : false;
    // Raised only after the handler has returned, so during its call BuffersFilled() is the index
    // of the buffer being made, 0 for the first.
    if (filled) {
        ++buffers_filled_;
    }
    return filled;
}

void OutputStream::pushQueued(int index) {
    // The ring wraps round: with the head at 3 and two queued, the next index goes to place (3 +
    // 2) % 4 = 1.
    queue_order_[static_cast<std::size_t>((queue_head_ + queued_) % kNumBuffers)] = index;
    ++queued_;
}

void OutputStream::closeDevice() {
    feeding_ = false;
    running_ = false;
    device_open_ = false;
    device_->close();
}

void OutputStream::handleNotice(DeviceNotice notice, std::uint64_t generation) {
    switch (notice) {
        // Opened and Closed are passed on whatever their generation, so an opening still gets its
        // OnStop if a new Start came in between.
        case DeviceNotice::Opened:
            if (on_start_) {
                on_start_();
            }
            break;
        case DeviceNotice::Closed:
            if (on_stop_) {
                on_stop_();
            }
            break;
        case DeviceNotice::BufferDone:
            if (generation == generation_ && device_open_) {
                bufferDone();
            }
            break;
        case DeviceNotice::Failed:
            // The sound output is gone or stands still: what the stream holds cannot sound,
            // so it ends as at StopNow, with the sound system's text.
            if (generation == generation_ && device_open_) {
                // Read before StopNow() closes the device.
                setError(device_->failure());
                device_failed_ = true;
                StopNow();
            }
            break;
    }
}

void OutputStream::bufferDone() {
    if (queued_ == 0) {
        return;
    }
    // The device plays in the order it was given the buffers.
    const int finished = queue_order_[static_cast<std::size_t>(queue_head_)];
    queue_head_ = (queue_head_ + 1) % kNumBuffers;
    --queued_;
    // feeding_ is tested first, so the handler is not asked again after StopFeeding().
    if (feeding_ && fillBuffer(finished)) {
        std::string error;
        if (device_->queue(
                std::span<const std::int16_t>(buffers_[static_cast<std::size_t>(finished)]),
                error)) {
            pushQueued(finished);
        } else {
            setError(error);
            feeding_ = false;
        }
    }
    // A buffer answered false is not queued and never heard; the next finished buffer asks
    // for the same position again. With nothing left to play, the stream closes.
    if (queued_ == 0) {
        closeDevice();
    }
}

}  // namespace marrekstal
