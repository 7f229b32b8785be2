#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/Lifetime.h"

namespace twinsight {
namespace {

struct Owner {
    Lifetime lifetime;
};

// A late callback learns whether its owner still exists; a copy of an owner
// is another object, so the source's callbacks never take it for theirs.
TEST(Lifetime, TokensExpireWithTheirOwnerAndNotWithACopy) {
    auto owner = std::make_unique<Owner>();
    const Lifetime::Token token = owner->lifetime.Watch();
    EXPECT_FALSE(token.Expired());

    auto copy = std::make_unique<Owner>(*owner);
    const Lifetime::Token copyToken = copy->lifetime.Watch();
    owner.reset();
    EXPECT_TRUE(token.Expired());
    EXPECT_FALSE(copyToken.Expired()) << "the copy lives on";

    Owner assigned;
    const Lifetime::Token assignedToken = assigned.lifetime.Watch();
    assigned = *copy;
    EXPECT_FALSE(assignedToken.Expired()) << "assignment keeps the target's own life";
    copy.reset();
    EXPECT_TRUE(copyToken.Expired());
    EXPECT_FALSE(assignedToken.Expired());

    // Checked from another thread, as posted callbacks may be.
    bool expiredThere = false;
    std::thread([&] { expiredThere = token.Expired(); }).join();
    EXPECT_TRUE(expiredThere);
}

// A component torn down before it is freed ends its lifetime at once: no
// answer arriving in between, nor one asked for afterwards, reaches it.
TEST(Lifetime, EndExpiresEveryTokenBeforeTheOwnerGoes) {
    Owner owner;
    const Lifetime::Token before = owner.lifetime.Watch();
    owner.lifetime.End();
    EXPECT_TRUE(before.Expired());
    EXPECT_TRUE(owner.lifetime.Watch().Expired()) << "a token asked for after the end";
    Owner copy = owner;
    EXPECT_FALSE(copy.lifetime.Watch().Expired()) << "a copy starts a life of its own";
}

}  // namespace
}  // namespace twinsight
