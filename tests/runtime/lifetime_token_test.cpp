// SPDX-License-Identifier: GPL-3.0-or-later
// The liveness token: a watch ends with its owner, at `end`, or at `renew` (while later watches
// follow the new token), and a copied owner never shares its token with the original.
#include "runtime/lifetime_token.h"

#include <gtest/gtest.h>

#include <optional>

namespace marrekstal {
namespace {

TEST(LifetimeToken, AWatchEndsWithItsOwnersTokenAndNoOther) {
    std::optional<LifetimeToken> owner(std::in_place);
    const LifetimeToken::Watch first = owner->watch();
    EXPECT_FALSE(first.ended());

    owner->renew();
    const LifetimeToken::Watch second = owner->watch();
    EXPECT_TRUE(first.ended());
    EXPECT_FALSE(second.ended());

    const LifetimeToken copy = *owner;
    const LifetimeToken::Watch of_copy = copy.watch();
    owner.reset();
    EXPECT_TRUE(second.ended());
    EXPECT_FALSE(of_copy.ended());

    LifetimeToken ending;
    const LifetimeToken::Watch before_end = ending.watch();
    ending.end();
    EXPECT_TRUE(before_end.ended());
}

}  // namespace
}  // namespace marrekstal
