#include "core/LRUCache.h"

#include <gtest/gtest.h>

#include <string>

namespace clarivo {
namespace {

TEST(LRUCacheTest, EvictsTheLeastRecentlyUsed) {
    LRUCache<std::string, int> cache(2);
    cache.set("a", 1);
    cache.set("b", 2);
    EXPECT_EQ(cache.get("a"), 1);
    cache.set("c", 3);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.get("b"), std::nullopt);
    EXPECT_EQ(cache.get("a"), 1);
    EXPECT_EQ(cache.get("c"), 3);
}

TEST(LRUCacheTest, SettingAnExistingKeyReplacesAndTouchesIt) {
    LRUCache<std::string, int> cache(2);
    cache.set("a", 1);
    cache.set("b", 2);
    cache.set("a", 10);
    EXPECT_EQ(cache.count(), 2u);
    cache.set("c", 3);
    EXPECT_EQ(cache.get("a"), 10);
    EXPECT_EQ(cache.get("b"), std::nullopt);
}

TEST(LRUCacheTest, MissLeavesTheOrderAndRemoveAllEmpties) {
    LRUCache<std::string, int> cache(2);
    cache.set("a", 1);
    cache.set("b", 2);
    EXPECT_EQ(cache.get("x"), std::nullopt);
    cache.set("c", 3);
    EXPECT_EQ(cache.get("a"), std::nullopt);

    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.get("b"), std::nullopt);
    cache.set("d", 4);
    cache.set("e", 5);
    EXPECT_EQ(cache.count(), 2u) << "the order kept keys after removeAll";
    EXPECT_EQ(cache.get("d"), 4);
}

} // namespace
} // namespace clarivo
