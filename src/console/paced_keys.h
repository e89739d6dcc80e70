// Keys pressed from outside the window at an operator's pace: each one a click on the panel as
// the mouse makes it, 150 ms after the one before, one script after the other.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // the last 150 ms; `pressed` runs once the last one has been pressed (a script without keys:
    // once the scripts before it are done). False, and nothing queued, when the keys do not fit
    // beside those waiting.
    bool press(std::vector<std::string> keys, std::function<void()> pressed);
    std::size_t waiting() const { return waiting_; }

  private:
    struct Script {
        std::deque<std::string> keys;
        std::function<void()> pressed;
    };
    void pressNext();

    Scheduler& loop_;
    Click click_;
    std::unique_ptr<Timer> pace_;
    std::deque<Script> scripts_;
    std::size_t waiting_ = 0;
    // Gone with this object: a press posted by its last tick is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marrekstal
