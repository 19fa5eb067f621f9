#pragma once

#include <chrono>

namespace clarivo::service {

using SteadyTime = std::chrono::steady_clock::time_point;

// Where the service's time rules (rate limit, deadlines) read the time; tests drive their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime now() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyTime now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace clarivo::service
