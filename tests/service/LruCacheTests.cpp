#include "service/LruCache.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using service::LruCache;

TEST(LruCacheTest, StaysWithinItsBytesForgettingTheLeastRecentlyUsed) {
    LruCache<std::string> cache(64 * 1024);
    const std::string large(4000, 'x');
    for (int index = 0; index < 100; ++index) {
        cache.insert("key" + std::to_string(index), large);
        EXPECT_LE(cache.bytes(), 64u * 1024);
    }
    EXPECT_LT(cache.size(), 16u);
    EXPECT_EQ(cache.find("key0"), std::nullopt);
    EXPECT_EQ(cache.find("key99"), large);
}

TEST(LruCacheTest, AFoundEntryIsKeptOverOlderOnes) {
    LruCache<bool> cache(3 * (LruCache<bool>::entryOverhead + 2 * (sizeof(std::string) + 2) + sizeof(bool)));
    cache.insert("a1", true);
    cache.insert("b1", true);
    cache.insert("c1", true);
    ASSERT_EQ(cache.size(), 3u);
    cache.find("a1");
    cache.insert("d1", false);
    EXPECT_EQ(cache.find("a1"), true);
    EXPECT_EQ(cache.find("b1"), std::nullopt);
    EXPECT_EQ(cache.find("d1"), false);
}

TEST(LruCacheTest, KeyOrValueLargerThanTheBudgetIsNotKeptAndReplacesNothing) {
    LruCache<std::optional<std::string>> cache(16 * 1024);
    cache.insert("word", std::string("answer"));
    cache.insert(std::string(60 * 1024, 'k'), std::nullopt);
    cache.insert("other", std::string(20 * 1024, 'v'));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("word"), std::optional<std::string>("answer"));
    // Replacing an entry takes the new cost, not both.
    cache.insert("word", std::string("again"));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("word"), std::optional<std::string>("again"));
}

} // namespace
} // namespace clarivo
