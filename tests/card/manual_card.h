// SPDX-License-Identifier: GPL-3.0-or-later
// A sound card that hands out periods only when the test asks: the test's thread is the card's
// audio thread, so what the card has taken at any moment is the test's to decide, whatever the
// machine's load.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "card/sound_card.h"

namespace marrekstal::testing {

class ManualCard : public SoundCard {
  public:
    static constexpr int kPeriod = 1024;

    // What the card and the test share; the output owns the card itself.
    struct Line {
        std::mutex mutex;
        Fill fill;
    };

    explicit ManualCard(std::shared_ptr<Line> line) : line_(std::move(line)) {}

    int period() const override { return kPeriod; }
    bool open(int /*frame_rate*/, Fill fill, std::string& /*error*/) override {
        std::lock_guard lock(line_->mutex);
        line_->fill = std::move(fill);
        return true;
    }
    void close() override {
        std::lock_guard lock(line_->mutex);
        line_->fill = nullptr;
    }
    bool lost() override { return false; }
    const char* name() const override { return "manual"; }

  private:
    std::shared_ptr<Line> line_;
};

// Takes `periods` periods from the open card, as its audio thread would, and returns them.
inline std::vector<std::int16_t> takePeriods(ManualCard::Line& line, int periods) {
    SoundCard::Fill fill;
    {
        std::lock_guard lock(line.mutex);
        fill = line.fill;
    }
    std::vector<std::int16_t> taken(static_cast<std::size_t>(periods) * ManualCard::kPeriod);
    if (fill) {
        for (int p = 0; p < periods; ++p) {
            fill(taken.data() + static_cast<std::ptrdiff_t>(p) * ManualCard::kPeriod,
                 ManualCard::kPeriod);
        }
    }
    return taken;
}

}  // namespace marrekstal::testing
