// The clip player on SDL2 (disk driver): a stored clip reaches the output sample for sample,
// at the card's rate as the render tool has it, and a new clip cuts off the one sounding.
#include "card/card_clip_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "card/card_stream.h"
#include "disk_audio.h"
#include "signal/clip_player.h"
#include "signal/mixdown.h"
#include "signal/wav.h"

namespace marrekstal {
namespace {

using namespace std::chrono_literals;
using testing::DiskAudioFile;
using testing::silenceThenExactly;

// The player's device runs as fast as the disk allows: clips need no refills.
constexpr int kFastDiskMs = 1;

// Waits until the disk driver has written `samples` samples (or gives up after a while).
void waitForWritten(const DiskAudioFile& file, std::size_t samples) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (file.bytes() < 2 * samples && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
}

// Every stored clip reaches the card at 22050 Hz as the render tool converts it: the 44100 Hz
// ones through the same low-pass, the announcement as it is.
TEST(CardClipPlayer, PlaysEachStoredClipAsTheRenderToolConvertsIt) {
    for (const char* name : {"weck", "stille", "funk", "eins"}) {
        SCOPED_TRACE(name);
        DiskAudioFile file(name, kFastDiskMs);
        const auto image = findClip(name);
        ASSERT_TRUE(image.has_value());
        const auto expected = clipAtTrackRate(*image);
        ASSERT_TRUE(expected.has_value());
        const auto wav = parseWav(*image);
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(expected->size(),
                  wav->rate == 22050 ? wav->samples.size() : wav->samples.size() / 2);
        {
            CardClipPlayer player(testing::sdlOutput());
            ASSERT_TRUE(player.play(*image));
            waitForWritten(file, expected->size() + 22050);
        }
        EXPECT_TRUE(silenceThenExactly(file.samples(), *expected));
    }
}

// A wake call asked for while the program still converts the stored clips begins at the card's
// frame for the moment it was asked for: the card's lead of up to one period covers the wait,
// so the 600 ms before it are not made longer by it.
TEST(CardClipPlayer, AClipBeginsAtTheMomentItWasAskedForThoughItsSamplesCameLater) {
    using Clock = CardOutput::Clock;
    // The disk driver at about the card's own pace, so that its clock is that of the moments.
    DiskAudioFile file("", testing::kDiskDelayMs);
    const auto weck = findClip("weck");
    ASSERT_TRUE(weck.has_value());
    const auto expected = clipAtTrackRate(*weck);
    ASSERT_TRUE(expected.has_value());
    const std::vector<std::int16_t> mark(1024, 3000);

    std::string error;
    Clock::time_point marked_at;
    Clock::time_point asked_at;
    Clock::duration waited{};
    {
        auto output = testing::sdlOutput();
        // The card is awake and its clock known before either sound starts.
        CardStream waking(output);
        ASSERT_TRUE(waking.open(error)) << error;
        std::this_thread::sleep_for(300ms);
        CardStream reference(output);
        marked_at = Clock::now();
        ASSERT_TRUE(reference.open(error)) << error;
        ASSERT_TRUE(reference.queue(mark, error)) << error;
        std::this_thread::sleep_for(100ms);

        // Just after the card took a period, so that the next one is a whole period away.
        const std::uintmax_t taken = file.bytes();
        while (file.bytes() == taken) {
        }
        const Clock::time_point period_at = Clock::now();
        CardClipPlayer player(output);  // its stored clips start converting now
        asked_at = Clock::now();
        ASSERT_TRUE(player.play(*weck));
        waited = Clock::now() - period_at;
        waitForWritten(file, file.bytes() / 2 + expected->size() + 22050);
        reference.close();
        waking.close();
    }
    const std::vector<std::int16_t> written = file.samples();
    const std::ptrdiff_t marked = testing::firstSound(written);
    ASSERT_GE(marked, 0);
    const auto clip_sound = testing::firstSound(written, marked + mark.size());
    ASSERT_GE(clip_sound, 0);
    const std::ptrdiff_t clip_start = clip_sound - testing::firstSound(*expected);
    EXPECT_TRUE(silenceThenExactly(written, *expected, marked + mark.size()));

    const double apart = std::chrono::duration<double>(asked_at - marked_at).count() * 22050;
    // From the period taken to the clip placed: within the period, the clip is placed exactly.
    const double waited_ms = std::chrono::duration<double, std::milli>(waited).count();
    if (waited_ms < 40) {
        EXPECT_NEAR(static_cast<double>(clip_start - marked), apart, 60)
            << "the clip was placed " << waited_ms << " ms after the card took a period";
    } else {
        // A wait longer than the card's lead (a slow build) can only make the clip late.
        EXPECT_GE(static_cast<double>(clip_start - marked), apart - 60);
    }
}

TEST(CardClipPlayer, RefusesAnImageThatIsNotPcm) {
    DiskAudioFile file("", kFastDiskMs);
    CardClipPlayer player(testing::sdlOutput());
    const std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_FALSE(player.play(junk));
}

}  // namespace
}  // namespace marrekstal
