#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace clarivo::service {

// Counts of answers by status, for the log. Never holds anything from a request's body.
class ServiceStats {
public:
    void record(int status);
    void recordCacheHit() { cacheHits_.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t count(int status) const;
    std::uint64_t total() const;
    // For example "answered 12: 200x10 429x2; 4 from the cache".
    std::string summary() const;

private:
    static constexpr std::array<int, 10> statuses{200, 400, 401, 404, 413, 429, 500, 502, 503, 504};
    std::array<std::atomic<std::uint64_t>, statuses.size() + 1> counts_{};
    std::atomic<std::uint64_t> cacheHits_{0};
};

} // namespace clarivo::service
