#include "service/WorkPool.h"

#include <algorithm>

namespace clarivo::service {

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
