#pragma once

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
class WorkPool {
public:
    WorkPool(unsigned threads, std::size_t maxInFlight);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // False, and the job is dropped, when the bound is reached or the pool is stopping.
    bool trySubmit(std::function<void()> job);
    std::size_t inFlight() const;

    // Runs what is queued, then joins the threads.
    void stop();

private:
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
