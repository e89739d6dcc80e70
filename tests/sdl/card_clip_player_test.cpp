// SPDX-License-Identifier: GPL-3.0-or-later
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

TEST(CardClipPlayer, RefusesAnImageThatIsNotPcm) {
    DiskAudioFile file("", kFastDiskMs);
    CardClipPlayer player(testing::sdlOutput());
    const std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_FALSE(player.play(junk));
}

}  // namespace
}  // namespace marrekstal
