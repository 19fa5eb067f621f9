// Faults and costs, measured on the GTK 3 window's single-line entry.
#include "e2e/support/TestWindow.h"

#include "e2e/support/RoundTrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace clarivo::e2e {
namespace {

const std::string typed = "Hello world";

class Gtk3EntryTest : public testing::Test {
protected:
    void SetUp() override {
        std::string problem = Desktop::problem();
        ASSERT_TRUE(problem.empty()) << problem;
        desktop = std::make_unique<Desktop>();
        const Target& gtk3 = nativeTargets().front();
        desktop->allowlist.added.push_back({gtk3.identifier, gtk3.name});
        std::string problemStarting = window.start(gtk3, *desktop);
        ASSERT_TRUE(problemStarting.empty()) << problemStarting;
        ASSERT_TRUE(window.focus("entry"));
        ASSERT_TRUE(Desktop::type(typed));
        ASSERT_EQ(desktop->waitForObservation(reading), reading);
    }

    std::chrono::duration<double> timedTick() {
        auto start = std::chrono::steady_clock::now();
        desktop->monitor->tick();
        return std::chrono::steady_clock::now() - start;
    }

    const Observation reading = Observation::text(Outcome::send(typed));
    std::unique_ptr<Desktop> desktop;
    TestWindow window;
};

TEST_F(Gtk3EntryTest, AStoppedTargetHoldsATickForAFewTimeOutsAndTheMonitorGoesOn) {
    window.process().stop();
    // One request may take twice the time-out; after the first expires the application is not
    // asked again for a while, so a tick waits for a few at most.
    const auto bound = 4 * 2 * AXMonitor::messagingTimeout;
    for (int tick = 0; tick < 4; ++tick) {
        std::chrono::duration<double> took = timedTick();
        std::printf("tick %d on a stopped target: %.0f ms\n", tick, took.count() * 1000);
        EXPECT_LT(took, bound) << "tick " << tick;
    }
    window.process().resume();
    EXPECT_EQ(desktop->waitForObservation(reading), reading);
}

TEST_F(Gtk3EntryTest, AKilledTargetIsNotEditableOnTheNextTick) {
    window.process().kill();
    GLibLoop::dispatchPending();
    Observation next = desktop->monitor->observe();
    EXPECT_EQ(next, Observation::field(FieldDecision::notEditable)) << describe(next);
}

TEST_F(Gtk3EntryTest, TypingIsAnnouncedByTheApplicationReadAndTheNextReadSeesIt) {
    std::vector<AXChange> changes;
    desktop->ax.onChange([&changes](const AXChange& change) { changes.push_back(change); });
    // Reading the application is what asks for its text events.
    desktop->monitor->observe();
    const ProcessID editor = window.process().processID();
    auto announced = [&](AXChange::Kind kind) {
        return std::find(changes.begin(), changes.end(), AXChange{kind, editor}) != changes.end();
    };
    // The application hears of the new listener a moment after it registers: type until it tells.
    std::string shown = typed;
    bool heard = desktop->waitUntil(
        [&] {
            if (announced(AXChange::Kind::text))
                return true;
            shown += "s";
            return !Desktop::type("s");
        },
        10s);
    ASSERT_TRUE(heard && announced(AXChange::Kind::text));
    EXPECT_TRUE(desktop->waitUntil([&] { return announced(AXChange::Kind::caret); }, 5s));
    EXPECT_EQ(desktop->waitForObservation(Observation::text(Outcome::send(shown)), 5s),
              Observation::text(Outcome::send(shown)));
    desktop->ax.onChange(nullptr);
}

template <class T> T percentile(std::vector<T> values, double fraction) {
    std::sort(values.begin(), values.end());
    std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

TEST_F(Gtk3EntryTest, MeasuresTheRoundTripsAndTheWallTimeOfATick) {
    constexpr int ticks = 100;
    std::vector<int> roundTrips;
    std::vector<double> milliseconds;
    for (int tick = 0; tick < ticks; ++tick) {
        // Paced like the monitor's timer, with the main context running in between.
        GLibLoop::runFor(AXMonitor::tickInterval);
        std::size_t before = dbusMethodCalls();
        milliseconds.push_back(timedTick().count() * 1000);
        roundTrips.push_back(static_cast<int>(dbusMethodCalls() - before));
    }
    EXPECT_EQ(desktop->monitor->last, reading);

    std::printf(
        "D-Bus round trips per tick (accessibility bus and direct connections): median %d, p99 %d, max %d\n",
        percentile(roundTrips, 0.5), percentile(roundTrips, 0.99),
        *std::max_element(roundTrips.begin(), roundTrips.end()));
    std::printf("tick wall time: median %.3f ms, p99 %.3f ms\n", percentile(milliseconds, 0.5),
                percentile(milliseconds, 0.99));
    RecordProperty("roundTripsMedian", percentile(roundTrips, 0.5));
    EXPECT_LE(percentile(roundTrips, 0.5), 12);
}

} // namespace
} // namespace clarivo::e2e
