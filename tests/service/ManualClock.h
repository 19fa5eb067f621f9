#pragma once

#include "service/Clock.h"

#include <atomic>

namespace clarivo::testing_support {

// A clock that moves only when the test moves it.
class ManualClock final : public service::Clock {
public:
    service::SteadyTime now() const override {
        return service::SteadyTime(std::chrono::steady_clock::duration(ticks_.load()));
    }
    void advance(std::chrono::steady_clock::duration by) { ticks_ += by.count(); }

private:
    std::atomic<std::chrono::steady_clock::rep> ticks_{
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::hours(1)).count()};
};

} // namespace clarivo::testing_support
