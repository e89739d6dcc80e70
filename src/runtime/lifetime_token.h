// SPDX-License-Identifier: GPL-3.0-or-later
// The liveness token of an object that queues work for later (a posted event, a timer's tick, a
// device's notice): the work carries a watch of the token and does nothing once it has ended.
#pragma once

#include <memory>

namespace marrekstal {

// Held by its owner as a member: it ends with the owner, or earlier through `end` or `renew`.
// A watch may be copied to and tested on any thread; the token itself belongs to its owner's.
class LifetimeToken {
  public:
    class Watch {
      public:
        // The token has ended (its owner is gone, or renewed it) since this watch was taken.
        bool ended() const { return token_.expired(); }

      private:
        friend class LifetimeToken;
        explicit Watch(std::weak_ptr<const int> token) : token_(std::move(token)) {}
        std::weak_ptr<const int> token_;
    };

    LifetimeToken() = default;
    // A copy of the owner is another owner, with a token of its own.
    LifetimeToken(const LifetimeToken&) : LifetimeToken() {}
    LifetimeToken& operator=(const LifetimeToken&) { return *this; }

    Watch watch() const { return Watch(token_); }
    // Every watch taken so far ends at once, as the owner's destructor begins.
    void end() { token_.reset(); }
    // Every watch taken so far ends; those taken from now on follow the new token.
    void renew() { token_ = std::make_shared<const int>(0); }

  private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

}  // namespace marrekstal
