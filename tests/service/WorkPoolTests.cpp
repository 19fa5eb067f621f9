#include "service/WorkPool.h"

#include "ManualClock.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace clarivo {
namespace {

using service::WorkDeadline;
using service::WorkPool;
using testing_support::ManualClock;

// Holds one of the pool's threads until released (or destroyed). The job keeps the latches it
// waits on alive.
class Blocker {
public:
    explicit Blocker(WorkPool& pool) {
        EXPECT_TRUE(pool.trySubmit([latches = latches_] {
            latches->started.count_down();
            latches->release.wait();
        }));
        latches_->started.wait();
    }
    ~Blocker() { latches_->release.count_down(); }
    Blocker(const Blocker&) = delete;
    Blocker& operator=(const Blocker&) = delete;

private:
    struct Latches {
        std::latch started{1};
        std::latch release{1};
    };
    std::shared_ptr<Latches> latches_ = std::make_shared<Latches>();
};

TEST(WorkPoolTest, RefusesWorkBeyondItsBoundAndRunsWhatItAccepted) {
    WorkPool pool(1, 2);
    std::atomic<int> ran{0};
    {
        Blocker busy(pool);
        EXPECT_TRUE(pool.trySubmit([&] { ++ran; }));
        EXPECT_EQ(pool.inFlight(), 2u);
        EXPECT_FALSE(pool.trySubmit([&] { ++ran; }));
    }
    pool.stop();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(pool.inFlight(), 0u);
    EXPECT_FALSE(pool.trySubmit([] {}));
}

TEST(WorkPoolTest, RunAllSpreadsTheTasksOverThePoolAndTheCaller) {
    WorkPool pool(2, 8);
    ManualClock clock;
    WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(1));
    // Each task waits for the other two: they finish only when three threads run them at once.
    std::latch together(3);
    std::vector<std::function<void()>> tasks(3, [&] { together.arrive_and_wait(); });
    EXPECT_TRUE(pool.runAll(std::move(tasks), deadline));
}

TEST(WorkPoolTest, RunAllDoesTheWorkItselfWhenThePoolIsFull) {
    WorkPool pool(1, 1);
    ManualClock clock;
    WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(1));
    Blocker busy(pool);
    std::vector<std::thread::id> ranOn;
    std::vector<std::function<void()>> tasks(3, [&] { ranOn.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(pool.runAll(std::move(tasks), deadline));
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    EXPECT_EQ(pool.inFlight(), 1u) << "nothing was queued behind the busy thread";
}

TEST(WorkPoolTest, RunAllDropsTheTasksNotStartedByTheDeadline) {
    WorkPool pool(1, 1);
    Blocker busy(pool); // so that every task runs in turn on this thread
    ManualClock clock;
    WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(1));
    int ran = 0;
    std::vector<std::function<void()>> tasks(3, [&] {
        ++ran;
        clock.advance(std::chrono::seconds(2));
    });
    EXPECT_FALSE(pool.runAll(std::move(tasks), deadline));
    EXPECT_EQ(ran, 1);

    WorkDeadline answered(clock, clock.now() + std::chrono::seconds(1));
    answered.abandon();
    EXPECT_FALSE(pool.runAll({[&] { ++ran; }}, answered));
    EXPECT_EQ(ran, 1);
}

TEST(WorkPoolTest, RunAllPassesOnATaskFailureAfterTheOthersFinish) {
    WorkPool pool(2, 8);
    ManualClock clock;
    WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(1));
    std::atomic<int> ran{0};
    std::vector<std::function<void()>> tasks{[] { throw std::runtime_error("no"); }, [&] { ++ran; },
                                             [&] { ++ran; }};
    EXPECT_THROW(pool.runAll(std::move(tasks), deadline), std::runtime_error);
    EXPECT_EQ(ran.load(), 2);
}

} // namespace
} // namespace clarivo
