#include "service/ServiceStats.h"

#include <algorithm>

namespace clarivo::service {
namespace {

template <class Array> std::size_t slotOf(const Array& statuses, int status) {
    auto found = std::find(statuses.begin(), statuses.end(), status);
    return static_cast<std::size_t>(found - statuses.begin());
}

} // namespace

void ServiceStats::record(int status) {
    counts_[slotOf(statuses, status)].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t ServiceStats::count(int status) const {
    return counts_[slotOf(statuses, status)].load(std::memory_order_relaxed);
}

std::uint64_t ServiceStats::total() const {
    std::uint64_t sum = 0;
    for (const auto& slot : counts_)
        sum += slot.load(std::memory_order_relaxed);
    return sum;
}

std::string ServiceStats::summary() const {
    std::string text = "answered " + std::to_string(total());
    const char* separator = ": ";
    for (std::size_t slot = 0; slot < counts_.size(); ++slot) {
        std::uint64_t value = counts_[slot].load(std::memory_order_relaxed);
        if (value == 0)
            continue;
        std::string status = slot < statuses.size() ? std::to_string(statuses[slot]) : "other";
        text += separator + status + "x" + std::to_string(value);
        separator = " ";
    }
    return text + "; " + std::to_string(cacheHits_.load(std::memory_order_relaxed)) + " from the cache";
}

} // namespace clarivo::service
