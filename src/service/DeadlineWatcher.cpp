#include "service/DeadlineWatcher.h"

#include <algorithm>
#include <vector>

namespace clarivo::service {

DeadlineWatcher::DeadlineWatcher(const Clock& clock, std::chrono::milliseconds maxSleep)
    : clock_(clock), maxSleep_(maxSleep), thread_([this] { run(); }) {}

DeadlineWatcher::~DeadlineWatcher() {
    stop();
}

DeadlineWatcher::Id DeadlineWatcher::add(SteadyTime deadline, std::function<void()> action) {
    Id id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        entries_.emplace(id, Entry{deadline, std::move(action)});
        recheck_ = true;
    }
    wake_.notify_one();
    return id;
}

void DeadlineWatcher::cancel(Id id) {
    std::lock_guard lock(mutex_);
    entries_.erase(id);
}

void DeadlineWatcher::recheck() {
    {
        std::lock_guard lock(mutex_);
        recheck_ = true;
    }
    wake_.notify_one();
}

void DeadlineWatcher::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    std::map<Id, Entry> remaining;
    {
        std::lock_guard lock(mutex_);
        remaining.swap(entries_);
    }
    for (auto& [id, entry] : remaining)
        entry.action();
}

void DeadlineWatcher::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        SteadyTime now = clock_.now();
        std::vector<std::function<void()>> due;
        std::chrono::steady_clock::duration sleep = maxSleep_;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            if (entry->second.deadline <= now) {
                due.push_back(std::move(entry->second.action));
                entry = entries_.erase(entry);
            } else {
                sleep = std::min(sleep, entry->second.deadline - now);
                ++entry;
            }
        }
        if (!due.empty()) {
            lock.unlock();
            for (auto& action : due)
                action();
            lock.lock();
            continue;
        }
        recheck_ = false;
        wake_.wait_for(lock, sleep, [this] { return stopping_ || recheck_; });
    }
}

} // namespace clarivo::service
