#include "support/ManualLoop.h"

#include <algorithm>

namespace clarivo::testing_support {

void ManualLoop::post(Task task) {
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    postedChanged_.notify_all();
}

TimerHandle ManualLoop::singleShot(Duration delay, Task task) {
    return schedule(delay, Duration{}, false, std::move(task));
}

TimerHandle ManualLoop::repeating(Duration interval, Task task) {
    return schedule(interval, interval, true, std::move(task));
}

TimerHandle ManualLoop::schedule(Duration delay, Duration interval, bool repeats, Task task) {
    auto timer = std::make_shared<Timer>(Timer{std::move(task), interval, repeats, false});
    timers_.emplace(Key{now_ + std::max(delay, Duration{}), sequence_++}, timer);
    return TimerHandle([weak = std::weak_ptr<Timer>(timer)] {
        if (auto alive = weak.lock())
            alive->cancelled = true;
    });
}

bool ManualLoop::runPosted() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    for (Task& task : batch)
        task();
    return !batch.empty();
}

bool ManualLoop::runNextTimerDueBy(Clock::time_point deadline) {
    while (!timers_.empty()) {
        auto first = timers_.begin();
        if (first->first.first > deadline)
            return false;
        std::shared_ptr<Timer> timer = first->second;
        now_ = std::max(now_, first->first.first);
        timers_.erase(first);
        if (timer->cancelled)
            continue;
        if (timer->repeats)
            timers_.emplace(Key{now_ + std::max(timer->interval, Duration{1}), sequence_++}, timer);
        // Copied so that a task that cancels its own timer keeps running to its end.
        Task task = timer->task;
        task();
        return true;
    }
    return false;
}

void ManualLoop::runDue() {
    while (runPosted() || runNextTimerDueBy(now_)) {
    }
}

void ManualLoop::advance(Duration duration) {
    Clock::time_point deadline = now_ + duration;
    runDue();
    while (runNextTimerDueBy(deadline))
        runDue();
    now_ = deadline;
    runDue();
}

bool ManualLoop::waitForPost(std::chrono::milliseconds realTimeout) {
    {
        std::unique_lock lock(postedMutex_);
        if (!postedChanged_.wait_for(lock, realTimeout, [this] { return !posted_.empty(); }))
            return false;
    }
    runDue();
    return true;
}

bool ManualLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout) {
    auto deadline = std::chrono::steady_clock::now() + realTimeout;
    runDue();
    while (!done()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            return false;
        waitForPost(left);
    }
    return true;
}

std::size_t ManualLoop::pendingTimers() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const auto& entry) { return !entry.second->cancelled; }));
}

} // namespace clarivo::testing_support
