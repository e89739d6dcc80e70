// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "signal/output_stream.h"
#include "signal/virtual_sound_device.h"

namespace marrekstal {
namespace {

// Runs OutputStream on a virtual device and a virtual clock, so the moments of its events can be
// compared exactly. CountingStream supplies the fill handler and records when the start and stop
// notices arrive; a test sets how many buffers are heard, calls Start and then lets the loop run,
// since the notices come only through the loop. The samples the device played are then compared
// with the indices the handler wrote. A sample lasts 20 ticks, so a buffer takes about 186 ms.
constexpr Ticks kBuffer = 4096 * 20;  // one buffer of 4096 samples at 22050 Hz

// A stream whose fill handler answers true for the first `heard` buffers and writes the
// sample index into each sample (mod 32768), so every sample is recognisable.
struct CountingStream {
    VirtualScheduler loop;
    // Only observes: the stream owns the device, so this pointer must not be used once the stream
    // has been reset.
    VirtualSoundDevice* device = nullptr;
    std::unique_ptr<OutputStream> stream;
    int heard = 7;
    std::vector<Ticks> starts, stops;
    std::vector<std::int32_t> requested;  // BuffersFilled seen by each fill request

    // The handlers capture this, so the object has to stay where it was constructed.
    CountingStream() {
        auto owned = std::make_unique<VirtualSoundDevice>(loop);
        // Taken before the move, which leaves owned empty.
        device = owned.get();
        stream = std::make_unique<OutputStream>(loop, std::move(owned));
        stream->setFillHandler([this](std::int16_t* buffer, int& size) {
            // The count does not yet include the buffer being filled, so the first request of a
            // run sees 0.
            const std::int32_t position = stream->BuffersFilled();
            requested.push_back(position);
            // size is in bytes, two to a sample. The index formula below relies on buffers of 4096
            // samples and wraps at the ninth, as 8 * 4096 = 32768.
            for (int j = 0; j < size / 2; ++j) {
                buffer[j] = static_cast<std::int16_t>((position * 4096 + j) % 32768);
            }
            return position < heard;
        });
        stream->setOnStart([this] { starts.push_back(loop.now()); });
        stream->setOnStop([this] { stops.push_back(loop.now()); });
    }
};

TEST(OutputStream, PlaysEveryBufferAnsweredTrueThenStopsOnce) {
    for (int heard : {7, 10}) {
        CountingStream b;
        b.heard = heard;
        ASSERT_TRUE(b.stream->Start());
        EXPECT_TRUE(b.stream->Running());
        EXPECT_TRUE(b.starts.empty()) << "OnStart comes through the loop, after Start returned";
        b.loop.runFor(5000);
        EXPECT_EQ(b.starts, (std::vector<Ticks>{0}));
        // OnStop follows the end of the last heard buffer, once.
        EXPECT_EQ(b.stops, (std::vector<Ticks>{heard * kBuffer}));
        EXPECT_FALSE(b.stream->Running());
        // A buffer answered false is not counted, although the handler has written into it.
        EXPECT_EQ(b.stream->BuffersFilled(), heard);
        const auto played = b.device->playedSamples();
        ASSERT_EQ(played.size(), static_cast<std::size_t>(heard) * 4096);
        for (std::size_t n = 0; n < played.size(); ++n) {
            ASSERT_EQ(played[n], static_cast<std::int16_t>(n % 32768)) << n;
        }
        // The first false answer is asked again by each later finished buffer.
        EXPECT_EQ(b.requested.back(), heard);
    }
}

TEST(OutputStream, StopFeedingDrainsWhatIsQueuedAndStopNowEndsAtOnce) {
    {
        CountingStream b;
        b.heard = 1000;
        b.stream->Start();
        // Five ticks past the end of the second buffer, so that its replacement has already been
        // queued: two played and four waiting give the stop at six.
        b.loop.runUntil(kBuffer * 2 + 5);
        b.stream->StopFeeding();
        EXPECT_TRUE(b.stream->Running());
        b.loop.runFor(5000);
        // Four buffers were queued at the moment feeding stopped.
        EXPECT_EQ(b.stops, (std::vector<Ticks>{kBuffer * 6}));
        EXPECT_EQ(b.device->playedSamples().size(), 6u * 4096);
    }
    {
        CountingStream b;
        b.heard = 1000;
        b.stream->Start();
        // 100 ticks are five samples into the third buffer, which is why exactly five of its
        // samples count as played below.
        b.loop.runUntil(kBuffer * 2 + 100);
        b.stream->StopNow();
        // The state changes at once, but the stop notice still needs the loop to run.
        EXPECT_FALSE(b.stream->Running());
        b.loop.runFor(5000);
        EXPECT_EQ(b.stops, (std::vector<Ticks>{kBuffer * 2 + 100}));
        EXPECT_EQ(b.device->playedSamples().size(), 2u * 4096 + 5);
    }
}

TEST(OutputStream, StopsOnAClosedStreamDoNothing) {
    CountingStream b;
    b.stream->StopFeeding();
    b.stream->StopNow();
    b.stream->Start();
    b.loop.runFor(5000);
    b.stream->StopFeeding();
    b.stream->StopNow();
    b.loop.runFor(1000);
    EXPECT_EQ(b.starts.size(), 1u);
    EXPECT_EQ(b.stops.size(), 1u);
}

TEST(OutputStream, TheThreeFailuresOfStart) {
    {
        CountingStream b;
        ASSERT_TRUE(b.stream->Start());
        // The refused second call must leave the running stream alone: it adds neither a start nor
        // a stop.
        EXPECT_FALSE(b.stream->Start());
        EXPECT_EQ(b.stream->ErrorText(), "Wave output device is already open");
        b.loop.runFor(5000);
        EXPECT_EQ(b.starts.size(), 1u);
        EXPECT_EQ(b.stops.size(), 1u);
    }
    {
        CountingStream b;
        b.heard = 0;
        EXPECT_FALSE(b.stream->Start());
        EXPECT_EQ(b.stream->ErrorText(), "There must be at least one filled buffer");
        EXPECT_FALSE(b.stream->Running());
        b.loop.runFor(1000);
        // The device had been opened: its start and stop events still come.
        EXPECT_EQ(b.starts.size(), 1u);
        EXPECT_EQ(b.stops.size(), 1u);
        EXPECT_TRUE(b.device->playedSamples().empty());
    }
    {
        CountingStream b;
        b.device->failNextOpen("Kein Audiogerät");
        EXPECT_FALSE(b.stream->Start());
        EXPECT_EQ(b.stream->ErrorText(), "Kein Audiogerät");
        // An open that fails differs from the failures after opening: no start or stop notice
        // follows, so a caller must not wait for one.
        EXPECT_FALSE(b.stream->OpenedAtLastStart());
        b.loop.runFor(1000);
        EXPECT_TRUE(b.starts.empty());
        EXPECT_TRUE(b.stops.empty());
    }
    {
        CountingStream b;
        b.device->failQueueAt(0, std::string(300, 'x'));
        EXPECT_FALSE(b.stream->Start());
        // The device's message of 300 characters is kept only up to 255.
        EXPECT_EQ(b.stream->ErrorText(), std::string(255, 'x'));
        b.loop.runFor(1000);
        EXPECT_EQ(b.stops.size(), 1u);
    }
}

TEST(OutputStream, RefusedLaterBufferStillStartsAndDrains) {
    CountingStream b;
    b.heard = 1000;
    // Buffers 0 and 1 are accepted before the refusal. Start then answers true with the error text
    // set, and feeding ends there although the handler would go on, so the stop comes after two
    // buffers.
    b.device->failQueueAt(2, "voll");
    EXPECT_TRUE(b.stream->Start());
    EXPECT_EQ(b.stream->ErrorText(), "voll");
    b.loop.runFor(5000);
    EXPECT_EQ(b.stops, (std::vector<Ticks>{2 * kBuffer}));
}

TEST(OutputStream, SecondStartPlaysFromSampleZero) {
    CountingStream b;
    b.stream->Start();
    b.loop.runFor(3000);
    ASSERT_EQ(b.stops.size(), 1u);
    const Ticks second = b.loop.now();
    ASSERT_TRUE(b.stream->Start());
    b.loop.runFor(3000);
    EXPECT_EQ(b.stops.size(), 2u);
    ASSERT_EQ(b.device->played().size(), 14u);
    EXPECT_EQ(b.device->played()[7].start, second);
    // Entries 0 to 6 belong to the first run. Had the count not gone back to zero, this sample
    // would be 7 * 4096 + 1 = 28673.
    EXPECT_EQ(b.device->played()[7].samples[1], 1);
}

TEST(OutputStream, NoticesOfAReleasedStreamAreDropped) {
    CountingStream b;
    b.stream->Start();
    b.loop.runFor(300);
    b.stream->StopNow();
    b.stream.reset();  // released while its stop notice is on its way
    b.loop.runFor(1000);
    EXPECT_EQ(b.starts.size(), 1u);
    EXPECT_TRUE(b.stops.empty());
}

}  // namespace
}  // namespace marrekstal
