#include "service/TokenBucket.h"

#include <algorithm>
#include <cmath>

namespace clarivo::service {

TokenBucket::TokenBucket(const Clock& clock, double ratePerMinute, double burst, std::size_t maxKeys)
    : clock_(clock), perSecond_(ratePerMinute / 60.0), burst_(std::max(burst, 1.0)),
      maxKeys_(std::max<std::size_t>(maxKeys, 1)) {}

void TokenBucket::refill(Bucket& bucket, SteadyTime now) const {
    std::chrono::duration<double> elapsed = now - bucket.updated;
    if (elapsed.count() > 0)
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed.count() * perSecond_);
    bucket.updated = std::max(bucket.updated, now);
}

TokenBucket::Bucket& TokenBucket::bucketFor(std::string_view key, SteadyTime now) {
    if (auto found = index_.find(key); found != index_.end()) {
        recent_.splice(recent_.begin(), recent_, found->second);
        return recent_.front();
    }
    if (index_.size() >= maxKeys_) {
        index_.erase(recent_.back().key);
        recent_.pop_back();
    }
    // The index's keys view the strings held by the list, whose nodes never move.
    recent_.push_front(Bucket{std::string(key), burst_, now});
    index_.emplace(recent_.front().key, recent_.begin());
    return recent_.front();
}

std::optional<int> TokenBucket::take(std::string_view key) {
    if (perSecond_ <= 0)
        return std::nullopt;
    SteadyTime now = clock_.now();
    std::lock_guard lock(mutex_);
    Bucket& bucket = bucketFor(key, now);
    refill(bucket, now);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::nullopt;
    }
    double wait = (1 - bucket.tokens) / perSecond_;
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

std::size_t TokenBucket::size() const {
    std::lock_guard lock(mutex_);
    return index_.size();
}

} // namespace clarivo::service
