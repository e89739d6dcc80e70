// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player on a card whose periods the test takes itself: a new clip cuts off the one
// sounding at the card's frame for the moment it was asked for, and follows at once and whole.
#include "card/card_clip_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "card/card_output.h"
#include "manual_card.h"
#include "signal/wav.h"

namespace marrekstal {
namespace {

using testing::ManualCard;
using testing::takePeriods;

// A clip started while another sounds cuts it off: the other one, or the same one again, which
// then starts from its beginning.
TEST(CardClipPlayer, ANewClipCutsOffTheOneSounding) {
    // A minute of marks that never repeat within a period's multiple: far longer than the card
    // has taken when the second clip comes, however long the test's thread waits meanwhile.
    std::vector<std::int16_t> first(60 * 22050);
    for (std::size_t j = 0; j < first.size(); ++j) {
        first[j] = static_cast<std::int16_t>(1000 + j % 9973);
    }
    std::vector<std::int16_t> other(22050 / 4);
    for (std::size_t j = 0; j < other.size(); ++j) {
        other[j] = static_cast<std::int16_t>(-2000 - j % 100);
    }
    const std::vector<std::uint8_t> first_image = wavImage(first, 22050, 1);
    const std::vector<std::uint8_t> other_image = wavImage(other, 22050, 1);

    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& image;
        const std::vector<std::int16_t>& samples;
    };
    for (const Case& c : {Case{"other", other_image, other}, Case{"same", first_image, first}}) {
        SCOPED_TRACE(c.name);
        auto line = std::make_shared<ManualCard::Line>();
        std::vector<std::int16_t> written;
        {
            CardClipPlayer player(std::make_shared<CardOutput>(std::make_unique<ManualCard>(line)));
            ASSERT_TRUE(player.play(first_image));
            written = takePeriods(*line, 10);
            ASSERT_TRUE(player.play(c.image));
            const int rest = static_cast<int>(c.samples.size() + 22050) / ManualCard::kPeriod;
            const std::vector<std::int16_t> more = takePeriods(*line, rest);
            written.insert(written.end(), more.begin(), more.end());
        }
        const auto begin = static_cast<std::size_t>(
            std::find_if(written.begin(), written.end(), [](std::int16_t s) { return s != 0; }) -
            written.begin());
        ASSERT_LT(begin, written.size());
        std::size_t cut = begin;
        while (cut < written.size() && cut - begin < first.size() &&
               written[cut] == first[cut - begin]) {
            ++cut;
        }
        const std::size_t heard = cut - begin;
        EXPECT_GE(heard, 9u * ManualCard::kPeriod);  // at least what the card took before
        EXPECT_LT(heard, first.size());
        // The new clip follows the cut at once and whole, and nothing of the first after it.
        ASSERT_LE(cut + c.samples.size(), written.size());
        EXPECT_TRUE(std::equal(c.samples.begin(), c.samples.end(),
                               written.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(
            std::all_of(written.begin() + static_cast<std::ptrdiff_t>(cut + c.samples.size()),
                        written.end(), [](std::int16_t s) { return s == 0; }));
    }
}

}  // namespace
}  // namespace marrekstal
