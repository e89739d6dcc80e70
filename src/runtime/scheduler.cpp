// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/scheduler.h"

#include <algorithm>
#include <exception>

namespace marrekstal {

// Runs a handler and then the hooks, both through one catching helper, so an error goes to the
// sink and neither skips the hooks nor stops the later ones. Each hook is stored under an id that
// its handle keeps, and the handle's destructor removes it by that id.
void Scheduler::dispatch(const std::function<void()>& handler) {
    runCaught(handler);
    runHooks();
}

void Scheduler::runCaught(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const ConsoleError& e) {
        // Without a sink the error is dropped and the loop still goes on.
        if (error_sink_ != nullptr) {
            error_sink_->report(e.text());
        }
    } catch (const std::exception& e) {
        if (error_sink_ != nullptr) {
            error_sink_->report(e.what());
        }
    }
}

void Scheduler::runHooks() {
    if (running_hooks_) {
        return;
    }
    running_hooks_ = true;
    // By index and by copy: a hook may add or remove hooks.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        const std::function<void()> hook = hooks_[i].second;
        runCaught(hook);
    }
    running_hooks_ = false;
}

Scheduler::AfterDispatch Scheduler::afterEveryDispatch(std::function<void()> hook) {
    // Ids count up and are not reused, so a handle cannot remove another's hook.
    const std::uint64_t id = next_hook_++;
    hooks_.emplace_back(id, std::move(hook));
    return AfterDispatch(this, id);
}

Scheduler::AfterDispatch::AfterDispatch(AfterDispatch&& other) noexcept
    : loop_(std::exchange(other.loop_, nullptr)), id_(other.id_) {}

Scheduler::AfterDispatch& Scheduler::AfterDispatch::operator=(AfterDispatch&& other) noexcept {
    if (this != &other) {
        // Takes over the old registration and removes that hook when the block ends.
        AfterDispatch gone(std::move(*this));
        loop_ = std::exchange(other.loop_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

Scheduler::AfterDispatch::~AfterDispatch() {
    if (loop_ != nullptr) {
        std::erase_if(loop_->hooks_, [this](const auto& hook) { return hook.first == id_; });
    }
}

}  // namespace marrekstal
