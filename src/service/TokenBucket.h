#pragma once

#include "service/Clock.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace clarivo::service {

// One bucket of tokens per installation: each check takes a token, tokens come back at
// `ratePerMinute`, and at most `burst` are kept. Safe to call from several threads.
class TokenBucket {
public:
    // A rate of 0 lets everything through.
    TokenBucket(const Clock& clock, double ratePerMinute, double burst, std::size_t maxKeys = 100000);

    // Takes a token for `key`; when none is left, gives the whole seconds until the next one.
    std::optional<int> take(std::string_view key);

private:
    struct Bucket {
        double tokens;
        SteadyTime updated;
    };

    void refill(Bucket& bucket, SteadyTime now) const;
    void forgetFullBuckets(SteadyTime now);

    const Clock& clock_;
    double perSecond_;
    double burst_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace clarivo::service
