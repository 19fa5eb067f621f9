#pragma once

#include "service/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace clarivo::service {

// When the work of one check must stop: at its deadline, or as soon as the check has been
// answered without it (the deadline watcher answered 504, the service is stopping). Backends
// look at it between units of work. Safe to read from one thread while another abandons it.
class WorkDeadline {
public:
    WorkDeadline(const Clock& clock, SteadyTime at) : clock_(clock), at_(at) {}

    bool passed() const { return abandoned_.load() || clock_.now() >= at_; }
    // What is left, never below zero.
    std::chrono::milliseconds left() const {
        if (abandoned_.load())
            return std::chrono::milliseconds(0);
        auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - clock_.now());
        return std::max(rest, std::chrono::milliseconds(0));
    }
    SteadyTime at() const { return at_; }
    void abandon() { abandoned_.store(true); }

private:
    const Clock& clock_;
    SteadyTime at_;
    std::atomic<bool> abandoned_{false};
};

} // namespace clarivo::service
