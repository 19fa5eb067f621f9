#include "app/platform/QtMainLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds, for at most two seconds.
bool processUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(QtMainLoopTest, WorkPostedFromAnotherThreadRunsInOrderOnTheLoopsThread) {
    QtMainLoop loop;
    std::vector<int> order;
    std::vector<bool> onLoopThread;
    const QThread* loopThread = QThread::currentThread();
    std::thread worker([&] {
        for (int index = 0; index < 3; ++index)
            loop.post([&, index] {
                order.push_back(index);
                onLoopThread.push_back(QThread::currentThread() == loopThread);
            });
    });
    worker.join();
    ASSERT_TRUE(processUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onLoopThread, (std::vector<bool>{true, true, true}));
}

TEST(QtMainLoopTest, TimersFireUnlessCancelled) {
    QtMainLoop loop;
    int cancelledRuns = 0;
    int ticks = 0;
    bool fired = false;
    TimerHandle cancelled = loop.singleShot(0ms, [&] { ++cancelledRuns; });
    cancelled.cancel();
    TimerHandle repeating = loop.repeating(1ms, [&] { ++ticks; });
    loop.singleShot(20ms, [&] { fired = true; });
    ASSERT_TRUE(processUntil([&] { return fired && ticks >= 2; }));
    repeating.cancel();
    const int ticksAtCancel = ticks;
    bool later = false;
    loop.singleShot(20ms, [&] { later = true; });
    ASSERT_TRUE(processUntil([&] { return later; }));
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_EQ(ticks, ticksAtCancel);
    EXPECT_GE(loop.now().time_since_epoch().count(), 0);
}

} // namespace
} // namespace clarivo
