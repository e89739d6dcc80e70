// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/paced_keys.h"

#include <algorithm>

namespace marrekstal {

PacedKeys::PacedKeys(Scheduler& loop, Click click)
    : loop_(loop), click_(std::move(click)), pace_(loop.createTimer("press_pace", kPaceMs)) {
    // The key is pressed after the tick, not inside it: a message box that the key brings up
    // holds the thread in a loop of its own, and a timer does not tick again while its own tick
    // runs, so the keys after it would wait for the box to close instead of being ignored.
    pace_->onTick([this, alive = alive_.watch()] {
        loop_.post([this, alive] {
            if (!alive.ended()) {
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
    scripts_.push_back(
        std::make_shared<Script>(Script{{keys.begin(), keys.end()}, std::move(pressed), 0}));
    // The pace timer runs for one interval after every key: while it runs, the script waits.
    if (!pace_->enabled()) {
        pressNext();
    }
    return true;
}

void PacedKeys::pressNext() {
    const auto next = std::find_if(scripts_.begin(), scripts_.end(),
                                   [](const auto& script) { return !script->keys.empty(); });
    if (next == scripts_.end()) {
        pace_->setEnabled(false);
    } else {
        const std::shared_ptr<Script> script = *next;
        const std::string key = std::move(script->keys.front());
        script->keys.pop_front();
        --waiting_;
        pace_->setEnabled(true);
        ++script->clicks_running;
        loop_.dispatch([&] { click_(key); });
        --script->clicks_running;
    }
    answerPressed();
}

void PacedKeys::answerPressed() {
    // Scripts that are done answer now, in their order; an empty one costs no interval. One
    // whose last click still runs keeps its place, and the scripts behind it are pressed and
    // answered meanwhile.
    std::vector<std::function<void()>> answers;
    for (auto it = scripts_.begin(); it != scripts_.end() && (*it)->keys.empty();) {
        if ((*it)->clicks_running > 0) {
            ++it;
            continue;
        }
        answers.push_back(std::move((*it)->pressed));
        it = scripts_.erase(it);
    }
    for (const std::function<void()>& answer : answers) {
        if (answer) {
            answer();
        }
    }
}

}  // namespace marrekstal
