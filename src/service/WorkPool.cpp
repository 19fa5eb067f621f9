#include "service/WorkPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace clarivo::service {

// The tasks of one `runAll`, taken one at a time by whichever thread is free. The deadline is
// read only for a task taken, and `runAll` waits for every task taken, so it outlives each read.
struct WorkPool::Batch {
    Batch(std::vector<std::function<void()>> work, const WorkDeadline& until)
        : tasks(std::move(work)), deadline(until) {}

    void work() {
        for (std::size_t index = next++; index < tasks.size(); index = next++) {
            bool run = !deadline.passed();
            std::exception_ptr error;
            if (run) {
                try {
                    tasks[index]();
                } catch (...) {
                    error = std::current_exception();
                }
            }
            std::lock_guard lock(mutex);
            dropped = dropped || !run;
            if (error && !failure)
                failure = error;
            if (++finished == tasks.size())
                done.notify_all();
        }
    }

    std::vector<std::function<void()>> tasks;
    const WorkDeadline& deadline;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    std::size_t finished = 0;
    bool dropped = false;
    std::exception_ptr failure;
};

WorkPool::WorkPool(unsigned threads, std::size_t maxInFlight)
    : maxInFlight_(std::max<std::size_t>(maxInFlight, 1)) {
    unsigned count = threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    threads_.reserve(count);
    for (unsigned index = 0; index < count; ++index)
        threads_.emplace_back([this] { run(); });
}

WorkPool::~WorkPool() {
    stop();
}

bool WorkPool::trySubmit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || inFlight_ >= maxInFlight_)
            return false;
        ++inFlight_;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

bool WorkPool::runAll(std::vector<std::function<void()>> tasks, const WorkDeadline& deadline) {
    if (tasks.empty())
        return true;
    auto batch = std::make_shared<Batch>(std::move(tasks), deadline);
    std::size_t helpers = std::min(threads_.size(), batch->tasks.size() - 1);
    for (std::size_t helper = 0; helper < helpers; ++helper)
        if (!trySubmit([batch] { batch->work(); }))
            break;
    batch->work();
    std::unique_lock lock(batch->mutex);
    batch->done.wait(lock, [&] { return batch->finished == batch->tasks.size(); });
    if (batch->failure)
        std::rethrow_exception(batch->failure);
    return !batch->dropped;
}

std::size_t WorkPool::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void WorkPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
}

void WorkPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
        std::lock_guard lock(mutex_);
        --inFlight_;
    }
}

} // namespace clarivo::service
