#include "ManualClock.h"

#include "service/TokenBucket.h"

#include <gtest/gtest.h>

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

TEST(TokenBucketTest, ForgetsFullBucketsWhenTheTableIsFull) {
    ManualClock clock;
    TokenBucket bucket(clock, 60, 1, /*maxKeys=*/2);
    EXPECT_EQ(bucket.take("a"), std::nullopt);
    EXPECT_EQ(bucket.take("b"), std::nullopt);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(bucket.take("c"), std::nullopt); // a and b are full again and forgotten
    EXPECT_EQ(bucket.take("c"), 1);            // c is still limited
}

} // namespace
} // namespace clarivo
