// SPDX-License-Identifier: GPL-3.0-or-later
// Keys pressed from outside the window at an operator's pace: each one a click on the panel as
// the mouse makes it, 150 ms after the one before, one script after the other.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/lifetime_token.h"
#include "runtime/scheduler.h"

namespace marrekstal {

class PacedKeys {
  public:
    // How far apart two keys are pressed, from whichever script they come.
    static constexpr int kPaceMs = 150;
    // What may wait to be pressed at one time, so that a flood of scripts cannot hold the panel
    // for hours; a script that does not fit is refused whole.
    static constexpr std::size_t kMostWaiting = 200;

    // `click` presses one key on the panel, as the mouse does; it runs at the loop's dispatch
    // point, so an error that escapes it reaches the error sink and the pace goes on.
    using Click = std::function<void(const std::string& key)>;
    PacedKeys(Scheduler& loop, Click click);
    ~PacedKeys();
    PacedKeys(const PacedKeys&) = delete;
    PacedKeys& operator=(const PacedKeys&) = delete;

    // Queues the keys of one script. The first is pressed at once when nothing was pressed in
    // the last 150 ms; `pressed` runs once the last one has been pressed and its click is over
    // (a script without keys: once the keys of the scripts before it are pressed). A click that
    // holds the thread in a loop of its own (a message box) holds its own script's answer, but
    // not the keys and answers of the scripts after it. False, and nothing queued, when the keys
    // do not fit beside those waiting.
    bool press(std::vector<std::string> keys, std::function<void()> pressed);
    std::size_t waiting() const { return waiting_; }

  private:
    struct Script {
        std::deque<std::string> keys;
        std::function<void()> pressed;
        int clicks_running = 0;  // a click of its own still runs, further down the stack
    };
    void pressNext();
    void answerPressed();

    Scheduler& loop_;
    Click click_;
    std::unique_ptr<Timer> pace_;
    // Oldest first; shared, because a click that runs a loop of its own may press the keys of
    // the scripts after it meanwhile.
    std::deque<std::shared_ptr<Script>> scripts_;
    std::size_t waiting_ = 0;
    // Gone with this object: a press posted by its last tick is dropped.
    LifetimeToken alive_;
};

}  // namespace marrekstal
