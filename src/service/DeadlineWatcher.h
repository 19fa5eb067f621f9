#pragma once

#include "service/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace clarivo::service {

// Calls an action when its deadline passes, on a thread of its own. Time is read from the
// given clock; `recheck` makes the thread look at the clock again at once (a test that moves
// its clock calls it), otherwise it looks again at the earliest deadline or after `maxSleep`.
class DeadlineWatcher {
public:
    using Id = std::uint64_t;

    explicit DeadlineWatcher(const Clock& clock,
                             std::chrono::milliseconds maxSleep = std::chrono::milliseconds(250));
    ~DeadlineWatcher();
    DeadlineWatcher(const DeadlineWatcher&) = delete;
    DeadlineWatcher& operator=(const DeadlineWatcher&) = delete;

    Id add(SteadyTime deadline, std::function<void()> action);
    // Forgets the action if it has not run yet.
    void cancel(Id id);
    void recheck();
    // Runs every action still waiting, now, and stops the thread.
    void stop();

private:
    struct Entry {
        SteadyTime deadline;
        std::function<void()> action;
    };

    void run();

    const Clock& clock_;
    std::chrono::milliseconds maxSleep_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Id, Entry> entries_;
    Id nextId_ = 1;
    bool stopping_ = false;
    bool recheck_ = false;
    std::thread thread_;
};

} // namespace clarivo::service
