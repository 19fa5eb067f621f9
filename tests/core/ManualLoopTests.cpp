#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualLoop;

TEST(ManualLoopTest, RunsTimersAtTheirOwnTimesInDueOrder) {
    ManualLoop loop;
    std::string trace;
    auto start = loop.now();
    loop.singleShot(300ms, [&] { trace += "b@" + std::to_string((loop.now() - start) / 1ms) + " "; });
    loop.singleShot(100ms, [&] {
        trace += "a@" + std::to_string((loop.now() - start) / 1ms) + " ";
        loop.post([&] { trace += "posted "; });
    });
    loop.advance(250ms);
    EXPECT_EQ(trace, "a@100 posted ");
    loop.advance(50ms);
    EXPECT_EQ(trace, "a@100 posted b@300 ");
    EXPECT_EQ(loop.now() - start, 300ms);
}

TEST(ManualLoopTest, RepeatingTimerRunsUntilCancelled) {
    ManualLoop loop;
    int ticks = 0;
    TimerHandle handle = loop.repeating(300ms, [&] { ++ticks; });
    loop.advance(1s);
    EXPECT_EQ(ticks, 3);
    handle.cancel();
    handle.cancel();
    loop.advance(1s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST(ManualLoopTest, DroppedHandleLeavesTheTimerRunning) {
    ManualLoop loop;
    bool fired = false;
    {
        TimerHandle ignored = loop.singleShot(1500ms, [&] { fired = true; });
    }
    loop.advance(1499ms);
    EXPECT_FALSE(fired);
    loop.advance(1ms);
    EXPECT_TRUE(fired);
}

TEST(ManualLoopTest, WorkPostedFromAnotherThreadRunsOnTheTestThread) {
    ManualLoop loop;
    std::thread::id ranOn;
    std::thread worker([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    EXPECT_TRUE(loop.waitForPost(5s));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

} // namespace
} // namespace clarivo
