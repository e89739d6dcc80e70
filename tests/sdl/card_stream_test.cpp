// SPDX-License-Identifier: GPL-3.0-or-later
// The console's output stream on SDL2 (disk driver): every sample handed over reaches the
// sound output, the stream closes only after its last buffer has played, and the two stops.
#include "card/card_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "card/mixer.h"
#include "disk_audio.h"
#include "real_time_loop.h"
#include "signal/output_stream.h"
#include "signal/synthesizers.h"
#include "signal/tone_plan.h"

namespace marrekstal {
namespace {

using namespace std::chrono_literals;
using testing::DiskAudioFile;
using testing::RealTimeLoop;
using testing::silenceThenExactly;
using Clock = std::chrono::steady_clock;

constexpr int kB = OutputStream::kBufferSamples;
using testing::kDiskDelayMs;

// A signal as a fill handler sees it: buffer `index` written into `out`, true to play it.
using Signal = std::function<bool(std::int16_t* out, int samples, std::int32_t index)>;

Signal zveiCall(const std::string& code) {
    std::array<std::int32_t, kToneSlots> plan{};
    buildTonePlan(toneIndices(code), kZvei, plan);
    return [plan](std::int16_t* out, int samples, std::int32_t index) {
        return fillFiveTone(out, samples, index, plan, kZvei, SoundDevice::kFrameRate);
    };
}

// Buffers of marks that tell buffer and place apart and are never silence; the handler answers
// true for the first `buffers`, but writes its marks also into the buffer it refuses.
Signal marks(int buffers, int sign = 1) {
    return [buffers, sign](std::int16_t* out, int samples, std::int32_t index) {
        for (int j = 0; j < samples; ++j) {
            out[j] = static_cast<std::int16_t>(sign * ((index + 1) * 1000 + j % 500 + 1));
        }
        return index < buffers;
    };
}

// The samples of the buffers that the signal answers true for, in order.
std::vector<std::int16_t> playedPart(const Signal& signal) {
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> buffer(kB);
    for (std::int32_t index = 0; signal(buffer.data(), kB, index); ++index) {
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    return all;
}

// One output stream over an SDL device, with what the console would see of it.
struct Harness {
    RealTimeLoop loop;
    std::unique_ptr<OutputStream> stream;
    Signal signal;
    std::vector<std::string> events;
    int stops = 0;
    Clock::time_point started_at{};
    Clock::time_point stopped_at{};

    explicit Harness(std::unique_ptr<SoundDevice> device) {
        stream = std::make_unique<OutputStream>(loop, std::move(device));
        stream->setFillHandler([this](std::int16_t* buffer, int& size) {
            const std::int32_t index = stream->BuffersFilled();
            events.push_back("fill " + std::to_string(index));
            return signal(buffer, size / 2, index);
        });
        stream->setOnStart([this] {
            events.push_back("start");
            started_at = Clock::now();
        });
        stream->setOnStop([this] {
            events.push_back("stop");
            ++stops;
            stopped_at = Clock::now();
        });
    }
    bool waitForStop(std::chrono::milliseconds limit = 10s) {
        return loop.pumpUntil([this] { return stops > 0; }, limit);
    }
};

// What the console sees of a stream whose handler answers true for `heard` buffers (four or
// more): the four requests inside Start, OnStart, one request per played buffer, OnStop.
std::vector<std::string> expectedEvents(int heard) {
    std::vector<std::string> events;
    for (int i = 0; i < OutputStream::kNumBuffers; ++i)
        events.push_back("fill " + std::to_string(i));
    events.push_back("start");
    for (int k = OutputStream::kNumBuffers; k < heard + OutputStream::kNumBuffers; ++k) {
        events.push_back("fill " + std::to_string(std::min(k, heard)));
    }
    events.push_back("stop");
    return events;
}

struct PlayCase {
    const char* name;
    std::function<Signal()> make;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlStreamPlays : public ::testing::TestWithParam<PlayCase> {};

// A stream's device that notes, when it tells a buffer played, how many frames the disk card had
// taken: at the last, when the call's end has sounded by the card's clock.
class LastPlayedAt : public SoundDevice {
  public:
    LastPlayedAt(std::unique_ptr<SoundDevice> device, const DiskAudioFile& file,
                 std::atomic<std::int64_t>& taken)
        : device_(std::move(device)), file_(file), taken_(taken) {}
    void setNoticeHandler(NoticeHandler handler) override {
        device_->setNoticeHandler([this, handler = std::move(handler)](DeviceNotice notice) {
            if (notice == DeviceNotice::BufferDone) {
                taken_ = static_cast<std::int64_t>(file_.bytes() / sizeof(std::int16_t));
            }
            handler(notice);
        });
    }
    bool open(std::string& error) override { return device_->open(error); }
    bool queue(std::span<const std::int16_t> samples, std::string& error) override {
        return device_->queue(samples, error);
    }
    void reset() override { device_->reset(); }
    void close() override { device_->close(); }
    std::string failure() const override { return device_->failure(); }

  private:
    std::unique_ptr<SoundDevice> device_;
    const DiskAudioFile& file_;
    std::atomic<std::int64_t>& taken_;
};

TEST_P(SdlStreamPlays, EverySampleReachesTheOutputAndTheStreamClosesAfterTheLast) {
    DiskAudioFile file(GetParam().name, kDiskDelayMs);
    const Signal signal = GetParam().make();
    const std::vector<std::int16_t> expected = playedPart(signal);
    const int heard = static_cast<int>(expected.size()) / kB;

    CardStreamFactory factory(testing::sdlOutput());
    std::mutex stamp_mutex;
    std::vector<std::pair<std::string, Clock::time_point>> stamps;
    factory.setStreamStartLog([&](const std::string& name, Clock::time_point when) {
        std::lock_guard lock(stamp_mutex);
        stamps.emplace_back(name, when);
    });
    std::atomic<std::int64_t> taken_at_last{-1};
    auto device =
        std::make_unique<LastPlayedAt>(factory.makeDevice("AudioOut1"), file, taken_at_last);
    {
        Harness h(std::move(device));
        h.signal = signal;
        ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
        ASSERT_TRUE(h.waitForStop());
        h.loop.pumpFor(300ms);  // nothing else follows
        EXPECT_FALSE(h.stream->Running());
        EXPECT_EQ(h.events, expectedEvents(heard));

        std::lock_guard lock(stamp_mutex);
        ASSERT_EQ(stamps.size(), 1u);
        EXPECT_EQ(stamps[0].first, "AudioOut1");
    }
    // The SDL device is closed with the stream, and its file is complete.
    const std::vector<std::int16_t> written = file.samples();
    EXPECT_TRUE(silenceThenExactly(written, expected));
    // The last buffer counts as played (and OnStop follows) when the card's clock has come to its
    // end, counted in the card's own frames, so that a card slowed down (a busy machine, the thread
    // checker) counts as it plays: the clock runs a period ahead of what the card has taken, and at
    // most Mixer::kHeldPeriods ahead of a card that stays behind; so the card has taken the call up
    // to that many periods before its end, and not yet the period after it. Told when the last
    // buffer was queued, it would come 16 periods (743 ms) before the end.
    const std::ptrdiff_t end = testing::firstSound(written) - testing::firstSound(expected) +
                               static_cast<std::ptrdiff_t>(expected.size());
    EXPECT_GE(taken_at_last.load(), end - (Mixer::kHeldPeriods + 1) * SdlCard::kPeriod);
    EXPECT_LE(taken_at_last.load(), end + SdlCard::kPeriod);
}

INSTANTIATE_TEST_SUITE_P(Signals, SdlStreamPlays,
                         ::testing::Values(PlayCase{"ZveiCall", [] { return zveiCall("12345"); }},
                                           PlayCase{"MarksWithARefusedBuffer",
                                                    [] { return marks(5); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdlStream, StopNowDropsWhatIsQueuedAndTheNextStartBeginsAgain) {
    DiskAudioFile file("", kDiskDelayMs);
    const Signal endless = marks(1 << 20);
    const Signal second = marks(5, -1);
    {
        Harness h(std::make_unique<CardStream>(testing::sdlOutput()));
        h.signal = endless;
        ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
        // Two buffers have played once two refills were asked for.
        ASSERT_TRUE(h.loop.pumpUntil([&] { return h.events.size() >= 7; }, 5s));
        h.stream->StopNow();
        EXPECT_FALSE(h.stream->Running());
        ASSERT_TRUE(h.waitForStop());
        h.loop.pumpFor(300ms);
        EXPECT_EQ(h.stops, 1);

        h.events.clear();
        h.stops = 0;
        h.signal = second;
        ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
        ASSERT_TRUE(h.waitForStop());
        h.loop.pumpFor(300ms);
        EXPECT_EQ(h.events, expectedEvents(5));
    }

    const std::vector<std::int16_t> written = file.samples();
    // First a stretch of the endless stream from its start, cut off soon after the stop: at
    // most the buffer sounding then, not the three queued behind it.
    const std::ptrdiff_t begin = testing::firstSound(written);
    ASSERT_GE(begin, 0);
    const std::vector<std::int16_t> first = playedPart(marks(8));
    std::size_t cut = static_cast<std::size_t>(begin);
    while (cut < written.size() && cut - begin < first.size() &&
           written[cut] == first[cut - begin]) {
        ++cut;
    }
    const std::size_t heard = cut - static_cast<std::size_t>(begin);
    EXPECT_GE(heard, 2u * kB);
    EXPECT_LT(heard, 4u * kB);
    // Then silence, and the second stream whole from its first sample.
    EXPECT_TRUE(silenceThenExactly(written, playedPart(second), cut));
}

// The card falls behind (its period is held up, as when the server is starved) and its clock
// settles later a few seconds on: a sound stopped after that still lasts as long as the console
// let it sound, not shorter by what the card lost.
TEST(SdlStream, ASoundStoppedAfterTheCardFellBehindLastsAsLongAsTheConsoleLetItSound) {
    DiskAudioFile file("", kDiskDelayMs);
    const Signal endless = marks(1 << 20);
    Clock::time_point stop_at{};
    {
        auto output = testing::sdlOutput();
        Harness h(std::make_unique<CardStream>(output));
        h.signal = endless;
        ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
        h.loop.pumpFor(500ms);
        {
            std::lock_guard hold(output->mutex());
            std::this_thread::sleep_for(300ms);
        }
        // Past the clock's memory of the periods before the card fell behind.
        h.loop.pumpFor(4s);
        stop_at = Clock::now();
        h.stream->StopNow();
        ASSERT_TRUE(h.waitForStop());
        h.loop.pumpFor(300ms);
        stop_at -= h.started_at.time_since_epoch();
    }
    const std::vector<std::int16_t> written = file.samples();
    const std::ptrdiff_t begin = testing::firstSound(written);
    ASSERT_GE(begin, 0);
    const std::vector<std::int16_t> sound = playedPart(marks(64));
    std::size_t end = static_cast<std::size_t>(begin);
    while (end < written.size() && end - begin < sound.size() &&
           written[end] == sound[end - begin]) {
        ++end;
    }
    const double heard_ms =
        (end - static_cast<std::size_t>(begin)) * 1000.0 / CardOutput::kFrameRate;
    const double let_ms =
        std::chrono::duration<double, std::milli>(stop_at.time_since_epoch()).count();
    EXPECT_NEAR(heard_ms, let_ms, 20.0);
}

TEST(SdlStream, AFailedOpenGivesSdlsTextAndNoEventsAndTheNextOpenTriesAgain) {
    DiskAudioFile file("", kDiskDelayMs);
    Harness h(std::make_unique<CardStream>(testing::sdlOutput()));
    h.signal = marks(4);

    ::setenv("SDL_DISKAUDIOFILE", "/nonexistent-marrekstal-folder/out.raw", 1);
    EXPECT_FALSE(h.stream->Start());
    EXPECT_NE(h.stream->ErrorText().find("nonexistent-marrekstal-folder"), std::string::npos)
        << h.stream->ErrorText();
    h.loop.pumpFor(200ms);
    EXPECT_TRUE(h.events.empty());

    ::setenv("SDL_DISKAUDIOFILE", file.path().c_str(), 1);
    ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
    ASSERT_TRUE(h.waitForStop());
    EXPECT_EQ(h.events, expectedEvents(4));
}

// No sound server to be reached: making the factory and its devices is harmless, and opening
// one gives SDL's reason; the program goes on.
TEST(CardStreamFactory, WithoutASoundServerSaysSdlsReason) {
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    ::setenv("PULSE_SERVER", "unix:/nonexistent-marrekstal-folder/pulse", 1);
    CardStreamFactory factory(testing::sdlOutput());
    std::string error;
    EXPECT_FALSE(factory.makeDevice("AudioOut1")->open(error));
    EXPECT_FALSE(error.empty());
}

// Drivers that will not open or stop working under a playing stream. Each time the console
// hears of it through ErrorText and exactly one OnStop (none when Start failed), and the next
// Start, once the sound system works again, plays the whole signal.
TEST(SdlStream, ASoundSystemThatIsAbsentLostOrStalledEndsTheStreamAndTheNextStartPlays) {
    struct Case {
        const char* name;
        const char* driver;
        const char* file;  // empty: the test's own
        int delay_ms;
        bool starts;             // Start returns true
        const char* error;       // ErrorText, or a part of it; empty: SDL's own text
        bool later_start_waits;  // a Start soon after the failure finds the output not answering
    };
    const Case cases[] = {
        {"unknown driver", "no-such-driver-marrekstal", "", kDiskDelayMs, false, "", false},
        {"lost: the disk is full", "disk", "/dev/full", kDiskDelayMs, true, CardOutput::kLost,
         false},
        {"stalled: a period takes 5 s", "disk", "", 5000, true, CardOutput::kStalled, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskAudioFile file(c.name, c.delay_ms);
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (*c.file != 0) {
            ::setenv("SDL_DISKAUDIOFILE", c.file, 1);
        }
        auto harness =
            std::make_unique<Harness>(std::make_unique<CardStream>(testing::sdlOutput()));
        Harness& h = *harness;
        h.signal = marks(1 << 20);
        const Clock::time_point started = Clock::now();
        ASSERT_EQ(h.stream->Start(), c.starts) << h.stream->ErrorText();
        if (c.starts) {
            ASSERT_TRUE(h.waitForStop(5s));
            const double after_s = std::chrono::duration<double>(Clock::now() - started).count();
            EXPECT_LT(after_s, 3.0) << "a stall counts as failed after 2 s";
            EXPECT_FALSE(h.stream->Running());
            EXPECT_TRUE(h.stream->DeviceFailed());
        }
        if (*c.error != 0) {
            EXPECT_EQ(h.stream->ErrorText(), c.error);
        } else {
            EXPECT_FALSE(h.stream->ErrorText().empty());
        }
        if (c.later_start_waits) {
            // The output's own thread is still held by the stalled driver: the console hears
            // so within a second instead of hanging.
            const Clock::time_point asked = Clock::now();
            EXPECT_FALSE(h.stream->Start());
            EXPECT_EQ(h.stream->ErrorText(), CardOutput::kNoAnswer);
            EXPECT_LT(Clock::now() - asked, 1500ms);
            // Still held: told at once, not after another wait.
            const Clock::time_point again = Clock::now();
            EXPECT_FALSE(h.stream->Start());
            EXPECT_LT(Clock::now() - again, 100ms);
        }
        h.loop.pumpFor(300ms);
        EXPECT_EQ(h.stops, c.starts ? 1 : 0);

        // The sound system works again: the same stream plays a whole signal.
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.path().c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", std::to_string(kDiskDelayMs).c_str(), 1);
        h.events.clear();
        h.stops = 0;
        h.signal = marks(5, -1);
        const bool again = h.loop.pumpUntil([&] { return h.stream->Start(); }, 8s);
        ASSERT_TRUE(again) << h.stream->ErrorText();
        ASSERT_TRUE(h.waitForStop());
        EXPECT_EQ(h.events, expectedEvents(5));
        harness.reset();  // the SDL device closes with its last channel, and its file is complete
        EXPECT_TRUE(silenceThenExactly(file.samples(), playedPart(marks(5, -1))));
    }
}

// SDL's dummy driver plays in real time without writing anywhere: the stream runs its course.
TEST(SdlStream, PlaysThroughTheDummyDriver) {
    DiskAudioFile file("", kDiskDelayMs);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Harness h(std::make_unique<CardStream>(testing::sdlOutput()));
    h.signal = marks(5);
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
    ASSERT_TRUE(h.waitForStop());
    EXPECT_EQ(h.events, expectedEvents(5));
    // OnStop when the card's clock comes to the end: the stream's length after Start, give or
    // take a period.
    EXPECT_GE(Clock::now() - started,
              std::chrono::milliseconds((5 * 4096 - SdlCard::kPeriod) * 1000 / 22050));
}

// Once nothing has sounded for a while the card rests (no server stream is kept open), and
// the next stream wakes it without losing its first samples.
TEST(SdlStream, TheCardRestsWhenIdleAndWakesWithTheWholeSignal) {
    DiskAudioFile file("", kDiskDelayMs);
    auto output = testing::sdlOutput();
    Harness h(std::make_unique<CardStream>(output));
    EXPECT_FALSE(output->deviceOpen()) << "nothing opens before it is needed";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        h.events.clear();
        h.stops = 0;
        h.signal = marks(4, round == 0 ? 1 : -1);
        ASSERT_TRUE(h.stream->Start()) << h.stream->ErrorText();
        EXPECT_TRUE(output->deviceOpen());
        ASSERT_TRUE(h.waitForStop());
        h.loop.pumpFor(CardOutput::kRestAfter - 500ms);
        EXPECT_TRUE(output->deviceOpen()) << "rests too soon";
        EXPECT_TRUE(h.loop.pumpUntil([&] { return !output->deviceOpen(); }, 1500ms));
    }
    // Each opening of the disk driver starts its file afresh: it holds the second signal whole.
    EXPECT_TRUE(silenceThenExactly(file.samples(), playedPart(marks(4, -1))));
}

}  // namespace
}  // namespace marrekstal
