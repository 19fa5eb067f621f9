#pragma once

#include "service/Clock.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

namespace clarivo::service {

// The process's resident memory against a budget, looked at no more than every `recheckEvery`
// so that asking costs nothing under load. Past the budget, freed memory is handed back to the
// system before the process counts as over it. Safe to ask from several threads.
class MemoryBudget {
public:
    using Reader = std::function<std::size_t()>;

    static constexpr std::chrono::milliseconds recheckEvery{100};

    // A budget of 0 is never exceeded.
    MemoryBudget(const Clock& clock, std::size_t maxBytes, Reader residentBytes = &currentResidentBytes);

    bool exceeded();

    // This process's resident set, from /proc/self/statm; 0 when it cannot be read.
    static std::size_t currentResidentBytes();

private:
    const Clock& clock_;
    std::size_t maxBytes_;
    Reader residentBytes_;
    std::mutex mutex_;
    SteadyTime checked_{};
    bool first_ = true;
    std::atomic<bool> exceeded_{false};
};

} // namespace clarivo::service
