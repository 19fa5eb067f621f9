#include "ManualClock.h"

#include "service/TokenBucket.h"

#include <gtest/gtest.h>

#include <string>

namespace clarivo {
namespace {

using service::TokenBucket;
using testing_support::ManualClock;

TEST(TokenBucketTest, LetsABurstThroughThenRefillsAtTheRate) {
    ManualClock clock;
    TokenBucket bucket(clock, 6, 3); // one token every ten seconds
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(bucket.take("install"), std::nullopt);
    EXPECT_EQ(bucket.take("install"), 10);
    clock.advance(std::chrono::seconds(4));
    EXPECT_EQ(bucket.take("install"), 6);
    clock.advance(std::chrono::seconds(6));
    EXPECT_EQ(bucket.take("install"), std::nullopt);
    EXPECT_EQ(bucket.take("install"), 10);
}

TEST(TokenBucketTest, NeverHoldsMoreThanTheBurst) {
    ManualClock clock;
    TokenBucket bucket(clock, 60, 2);
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(bucket.take("a"), std::nullopt);
    EXPECT_EQ(bucket.take("a"), std::nullopt);
    EXPECT_EQ(bucket.take("a"), 1);
}

TEST(TokenBucketTest, KeepsInstallationsApart) {
    ManualClock clock;
    TokenBucket bucket(clock, 60, 1);
    EXPECT_EQ(bucket.take("a"), std::nullopt);
    EXPECT_EQ(bucket.take("a"), 1);
    EXPECT_EQ(bucket.take("b"), std::nullopt);
    EXPECT_EQ(bucket.take(""), std::nullopt);
}

TEST(TokenBucketTest, ARateOfZeroLimitsNothing) {
    ManualClock clock;
    TokenBucket bucket(clock, 0, 1);
    for (int index = 0; index < 100; ++index)
        EXPECT_EQ(bucket.take("a"), std::nullopt);
}

TEST(TokenBucketTest, AFloodOfNewInstallationsStaysBoundedAndNewcomersAreServed) {
    ManualClock clock;
    TokenBucket bucket(clock, 6, 1, /*maxKeys=*/3);
    for (int index = 0; index < 1000; ++index) {
        // Each made-up installation empties its bucket, so none is ever full again.
        EXPECT_EQ(bucket.take("flood" + std::to_string(index)), std::nullopt);
        EXPECT_EQ(bucket.take("flood" + std::to_string(index)), 10);
        clock.advance(std::chrono::milliseconds(10));
        EXPECT_LE(bucket.size(), 3u);
    }
    EXPECT_EQ(bucket.take("newcomer"), std::nullopt);
}

TEST(TokenBucketTest, ForgetsTheLeastRecentlySeenInstallationFirst) {
    ManualClock clock;
    TokenBucket bucket(clock, 6, 1, /*maxKeys=*/2);
    EXPECT_EQ(bucket.take("old"), std::nullopt);
    EXPECT_EQ(bucket.take("busy"), std::nullopt);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(bucket.take("busy"), 9); // seen again: now the most recent
    EXPECT_EQ(bucket.take("new"), std::nullopt);
    EXPECT_EQ(bucket.take("busy"), 9); // still limited: "old" was the one forgotten
    EXPECT_EQ(bucket.take("old"), std::nullopt);
}

} // namespace
} // namespace clarivo
