#include "service/MemoryBudget.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace clarivo::service {

MemoryBudget::MemoryBudget(const Clock& clock, std::size_t maxBytes, Reader residentBytes)
    : clock_(clock), maxBytes_(maxBytes), residentBytes_(std::move(residentBytes)) {}

bool MemoryBudget::exceeded() {
    if (maxBytes_ == 0)
        return false;
    std::unique_lock lock(mutex_, std::try_to_lock);
    // Another thread is looking: its answer comes soon enough.
    if (!lock.owns_lock())
        return exceeded_.load();
    SteadyTime now = clock_.now();
    if (!first_ && now - checked_ < recheckEvery)
        return exceeded_.load();
    first_ = false;
    checked_ = now;
    bool over = residentBytes_() > maxBytes_;
    if (over) {
        // The allocator keeps freed pages for reuse; before refusing work, give them back.
        malloc_trim(0);
        over = residentBytes_() > maxBytes_;
    }
    exceeded_.store(over);
    return over;
}

std::size_t MemoryBudget::currentResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0;
    std::size_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace clarivo::service
