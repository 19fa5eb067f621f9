#pragma once

#include "service/Clock.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace clarivo::service {

// One bucket of tokens per installation: each check takes a token, tokens come back at
// `ratePerMinute`, and at most `burst` are kept. At most `maxKeys` installations are remembered;
// past that the least recently seen one is forgotten. Forgetting only ever hands an installation
// a fresh bucket, which any client can get anyway by naming a new installation, whereas refusing
// new installations would let a flood of made-up ones lock out every newcomer. Safe to call from
// several threads.
class TokenBucket {
public:
    // A rate of 0 lets everything through.
    TokenBucket(const Clock& clock, double ratePerMinute, double burst, std::size_t maxKeys = 100000);

    // Takes a token for `key`; when none is left, gives the whole seconds until the next one.
    std::optional<int> take(std::string_view key);

    std::size_t size() const;

private:
    struct Bucket {
        std::string key;
        double tokens;
        SteadyTime updated;
    };
    using Position = std::list<Bucket>::iterator;

    void refill(Bucket& bucket, SteadyTime now) const;
    Bucket& bucketFor(std::string_view key, SteadyTime now);

    const Clock& clock_;
    double perSecond_;
    double burst_;
    std::size_t maxKeys_;
    mutable std::mutex mutex_;
    std::list<Bucket> recent_; // the most recently seen first
    std::unordered_map<std::string_view, Position> index_;
};

} // namespace clarivo::service
