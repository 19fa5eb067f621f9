#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace clarivo {

// Cancels one scheduled timer. Copies share the timer; dropping the handle leaves it running,
// so callbacks that outlive their owner must hold it weakly.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    // Idempotent; harmless after a single-shot timer has fired.
    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

// The thread that owns all state: work posted to it runs on later turns, in order.
class MainLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;
    using Task = std::function<void()>;

    virtual ~MainLoop() = default;

    // Runs `task` on the next turn. The one operation that may be called from any thread.
    virtual void post(Task task) = 0;
    virtual TimerHandle singleShot(Duration delay, Task task) = 0;
    virtual TimerHandle repeating(Duration interval, Task task) = 0;
    // The loop's time: real on the desktop, virtual in tests.
    virtual Clock::time_point now() const = 0;
};

} // namespace clarivo
