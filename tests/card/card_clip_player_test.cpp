// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player on a card whose periods the test takes itself: a new clip cuts off the one
// sounding at the card's frame for the moment it was asked for, and follows at once and whole;
// a clip whose samples came later still begins at the frame for the moment it was asked for.
#include "card/card_clip_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "card/card_output.h"
#include "card/card_stream.h"
#include "manual_card.h"
#include "signal/clip_player.h"
#include "signal/mixdown.h"
#include "signal/wav.h"

namespace marrekstal {
namespace {

using namespace std::chrono_literals;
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

std::ptrdiff_t firstSound(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    const auto at = std::find_if(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())),
                                 s.end(), [](std::int16_t x) { return x != 0; });
    return at == s.end() ? -1 : at - s.begin();
}

// The card's periods taken at its own rate on a thread of the test's, each at its own moment
// (late ones only come late; the card's clock keeps the earliest), everything kept.
class PacedTaker {
  public:
    explicit PacedTaker(ManualCard::Line& line)
        : thread_([this, &line] {
              const auto period = std::chrono::duration_cast<CardOutput::Clock::duration>(
                  std::chrono::duration<double>(double{ManualCard::kPeriod} / 22050));
              auto next = CardOutput::Clock::now();
              while (!stop_) {
                  next += period;
                  std::this_thread::sleep_until(next);
                  const std::vector<std::int16_t> taken = takePeriods(line, 1);
                  std::lock_guard lock(mutex_);
                  written_.insert(written_.end(), taken.begin(), taken.end());
                  ++periods_;
              }
          }) {}
    ~PacedTaker() { stopAndJoin(); }
    PacedTaker(const PacedTaker&) = delete;
    PacedTaker& operator=(const PacedTaker&) = delete;

    std::int64_t periods() const { return periods_; }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return written_.size();
    }
    std::vector<std::int16_t> stopAndTake() {
        stopAndJoin();
        return written_;
    }

  private:
    void stopAndJoin() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> periods_{0};
    std::mutex mutex_;
    std::vector<std::int16_t> written_;
    std::thread thread_;
};

// A wake call asked for while the program still converts the stored clips begins at the card's
// frame for the moment it was asked for: the card's lead of up to one period covers the wait,
// so the 600 ms before it are not made longer by it.
TEST(CardClipPlayer, AClipBeginsAtTheMomentItWasAskedForThoughItsSamplesCameLater) {
    using Clock = CardOutput::Clock;
    const auto weck = findClip("weck");
    ASSERT_TRUE(weck.has_value());
    const auto expected = clipAtTrackRate(*weck);
    ASSERT_TRUE(expected.has_value());
    const std::vector<std::int16_t> mark(1024, 3000);

    std::string error;
    Clock::time_point marked_at;
    Clock::time_point asked_at;
    Clock::duration waited{};
    auto line = std::make_shared<ManualCard::Line>();
    auto output = std::make_shared<CardOutput>(std::make_unique<ManualCard>(line));
    std::vector<std::int16_t> written;
    {
        // The card is awake and its clock known before either sound starts.
        CardStream waking(output);
        ASSERT_TRUE(waking.open(error)) << error;
        PacedTaker card(*line);
        std::this_thread::sleep_for(300ms);
        CardStream reference(output);
        marked_at = Clock::now();
        ASSERT_TRUE(reference.open(error)) << error;
        ASSERT_TRUE(reference.queue(mark, error)) << error;
        std::this_thread::sleep_for(100ms);

        // Just after the card took a period, so that the next one is a whole period away.
        const std::int64_t taken = card.periods();
        while (card.periods() == taken) {
        }
        const Clock::time_point period_at = Clock::now();
        CardClipPlayer player(output);  // its stored clips start converting now
        asked_at = Clock::now();
        ASSERT_TRUE(player.play(*weck));
        waited = Clock::now() - period_at;
        const std::size_t until = card.size() + expected->size() + 22050;
        while (card.size() < until) {
            std::this_thread::sleep_for(10ms);
        }
        written = card.stopAndTake();
        reference.close();
        waking.close();
    }
    const std::ptrdiff_t marked = firstSound(written);
    ASSERT_GE(marked, 0);
    const std::ptrdiff_t clip_sound =
        firstSound(written, static_cast<std::size_t>(marked) + mark.size());
    ASSERT_GE(clip_sound, 0);
    const std::ptrdiff_t clip_start = clip_sound - firstSound(*expected);
    ASSERT_GE(clip_start, 0);
    ASSERT_LE(static_cast<std::size_t>(clip_start) + expected->size(), written.size());
    EXPECT_TRUE(std::equal(expected->begin(), expected->end(), written.begin() + clip_start));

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

}  // namespace
}  // namespace marrekstal
