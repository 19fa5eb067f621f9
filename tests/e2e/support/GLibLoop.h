#pragma once

#include "core/MainLoop.h"

namespace clarivo::e2e {

// The main-loop seam on the default GLib main context, where AT-SPI delivers its events.
class GLibLoop final : public MainLoop {
public:
    void post(Task task) override;
    TimerHandle singleShot(Duration delay, Task task) override;
    TimerHandle repeating(Duration interval, Task task) override;
    Clock::time_point now() const override { return Clock::now(); }

    // Runs whatever is ready on the context without waiting.
    static void dispatchPending();
    // Runs the context for `duration`, waking for events as they come.
    static void runFor(Duration duration);

private:
    TimerHandle schedule(Duration delay, Task task, bool repeat);
};

} // namespace clarivo::e2e
