#pragma once

#include "service/WorkDeadline.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace clarivo::service {

// A fixed set of threads running correction work, with a bound on the work accepted at once
// (queued or running), so that overload is refused at the door instead of queueing forever.
// The service runs its checks on one; the offline backend runs the parts of a check on another.
class WorkPool {
public:
    WorkPool(unsigned threads, std::size_t maxInFlight);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // False, and the job is dropped, when the bound is reached or the pool is stopping.
    bool trySubmit(std::function<void()> job);
    std::size_t inFlight() const;

    // Runs the tasks side by side, on as many of the pool's threads as it has room for and on
    // the calling thread, which takes whatever the pool cannot; returns once each task has run
    // or been dropped. A task not started when `deadline` passes is dropped. False when any was.
    bool runAll(std::vector<std::function<void()>> tasks, const WorkDeadline& deadline);

    // Runs what is queued, then joins the threads.
    void stop();

private:
    struct Batch;

    void run();

    std::size_t maxInFlight_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t inFlight_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace clarivo::service
