#include "console/paced_keys.h"

namespace marrekstal {

PacedKeys::PacedKeys(Scheduler& loop, Click click)
    : loop_(loop), click_(std::move(click)), pace_(loop.createTimer("press_pace", kPaceMs)) {
    // The key is pressed after the tick, not inside it: a message box that the key brings up
    // holds the thread in a loop of its own, and a timer does not tick again while its own tick
    // runs, so the keys after it would wait for the box to close instead of being ignored.
    pace_->onTick([this, alive = std::weak_ptr<int>(alive_)] {
        loop_.post([this, alive] {
            if (!alive.expired()) {
                pressNext();
            }
        });
    });
}

PacedKeys::~PacedKeys() = default;

bool PacedKeys::press(std::vector<std::string> keys, std::function<void()> pressed) {
    if (waiting_ + keys.size() > kMostWaiting) {
        return false;
    }
    waiting_ += keys.size();
    scripts_.push_back(Script{{keys.begin(), keys.end()}, std::move(pressed)});
    // The pace timer runs for one interval after every key: while it runs, the script waits.
    if (!pace_->enabled()) {
        pressNext();
    }
    return true;
}

void PacedKeys::pressNext() {
    if (scripts_.empty()) {
        pace_->setEnabled(false);
        return;
    }
    Script& script = scripts_.front();
    if (!script.keys.empty()) {
        const std::string key = std::move(script.keys.front());
        script.keys.pop_front();
        --waiting_;
        pace_->setEnabled(true);
        loop_.dispatch([&] { click_(key); });
    }
    // Scripts that are done answer now; an empty one costs no interval.
    while (!scripts_.empty() && scripts_.front().keys.empty()) {
        const std::function<void()> pressed = std::move(scripts_.front().pressed);
        scripts_.pop_front();
        if (pressed) {
            pressed();
        }
    }
}

}  // namespace marrekstal
