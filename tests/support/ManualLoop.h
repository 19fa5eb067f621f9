#pragma once

#include "core/MainLoop.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace clarivo::testing_support {

// A main loop in virtual time: nothing runs until the test advances the clock or asks for due work.
// `post` may be called from other threads (a transport's worker); everything else belongs to the
// test's thread.
class ManualLoop final : public MainLoop {
public:
    void post(Task task) override;
    TimerHandle singleShot(Duration delay, Task task) override;
    TimerHandle repeating(Duration interval, Task task) override;
    Clock::time_point now() const override { return now_; }

    // Runs posted work and timers due now, including work they post, until none is left.
    void runDue();
    // Moves virtual time forward, running each timer at its own due time, in due order.
    void advance(Duration duration);
    // Waits up to `realTimeout` of real time for work posted from another thread, then runs it.
    bool waitForPost(std::chrono::milliseconds realTimeout);
    // Runs due work and work posted from other threads until `done` holds, for up to
    // `realTimeout` of real time. Whether `done` held in the end.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout);

    // Timers that have not fired or been cancelled (repeating ones count while they run).
    std::size_t pendingTimers() const;

private:
    struct Timer {
        Task task;
        Duration interval{};
        bool repeats = false;
        bool cancelled = false;
    };
    using Key = std::pair<Clock::time_point, std::uint64_t>;

    TimerHandle schedule(Duration delay, Duration interval, bool repeats, Task task);
    bool runPosted();
    bool runNextTimerDueBy(Clock::time_point deadline);

    Clock::time_point now_{};
    std::uint64_t sequence_ = 0;
    std::map<Key, std::shared_ptr<Timer>> timers_;

    mutable std::mutex postedMutex_;
    std::condition_variable postedChanged_;
    std::deque<Task> posted_;
};

} // namespace clarivo::testing_support
