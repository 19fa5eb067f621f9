#include "service/TokenBucket.h"

#include <algorithm>
#include <cmath>

namespace clarivo::service {

TokenBucket::TokenBucket(const Clock& clock, double ratePerMinute, double burst, std::size_t maxKeys)
    : clock_(clock), perSecond_(ratePerMinute / 60.0), burst_(std::max(burst, 1.0)), maxKeys_(maxKeys) {}

void TokenBucket::refill(Bucket& bucket, SteadyTime now) const {
    std::chrono::duration<double> elapsed = now - bucket.updated;
    if (elapsed.count() > 0)
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed.count() * perSecond_);
    bucket.updated = std::max(bucket.updated, now);
}

// A full bucket holds nothing worth keeping: a new one would start the same.
void TokenBucket::forgetFullBuckets(SteadyTime now) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
        refill(entry->second, now);
        entry = entry->second.tokens >= burst_ ? buckets_.erase(entry) : std::next(entry);
    }
}

std::optional<int> TokenBucket::take(std::string_view key) {
    if (perSecond_ <= 0)
        return std::nullopt;
    SteadyTime now = clock_.now();
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(std::string(key));
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxKeys_)
            forgetFullBuckets(now);
        found = buckets_.emplace(std::string(key), Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    refill(bucket, now);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::nullopt;
    }
    double wait = (1 - bucket.tokens) / perSecond_;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

} // namespace clarivo::service
