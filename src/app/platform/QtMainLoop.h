#pragma once

#include "core/MainLoop.h"

#include <QObject>

namespace clarivo {

// The main loop on Qt's event loop of the thread that creates it (the GUI thread).
class QtMainLoop final : public MainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;

    void post(Task task) override;
    TimerHandle singleShot(Duration delay, Task task) override;
    TimerHandle repeating(Duration interval, Task task) override;
    Clock::time_point now() const override { return Clock::now(); }

private:
    TimerHandle start(Duration interval, bool repeats, Task task);

    // Owns the timers and receives posted work; lives on the loop's thread.
    QObject context_;
};

} // namespace clarivo
