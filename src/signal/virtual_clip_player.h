// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player in virtual time: it notes which clip started when, so a test or the render
// tool knows what the speaker played; a clip sounds until its end or until the next one starts.
#pragma once

#include <vector>

#include "runtime/scheduler.h"
#include "signal/clip_player.h"

namespace marrekstal {

class VirtualClipPlayer : public ClipPlayer {
  public:
    explicit VirtualClipPlayer(const Scheduler& loop) : loop_(loop) {}

    bool play(std::span<const std::uint8_t> wave_image) override {
        started_.push_back(Started{loop_.now(), wave_image});
        return true;
    }

    struct Started {
        Ticks at;
        std::span<const std::uint8_t> image;
    };
    const std::vector<Started>& started() const { return started_; }

  private:
    const Scheduler& loop_;
    std::vector<Started> started_;
};

}  // namespace marrekstal
