#include "ManualClock.h"

#include "service/ConnectionGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using service::ConnectionGuard;
using testing::ElementsAre;
using testing::IsEmpty;

class ConnectionGuardTest : public testing::Test {
protected:
    ConnectionGuardTest() : guard_(clock_, limits(), [this](int socket) { closed_.push_back(socket); }) {}

    static ConnectionGuard::Limits limits() {
        return ConnectionGuard::Limits{/*maxConnections=*/10, /*reserve=*/2, /*perClient=*/4, 10s};
    }

    // Sockets first .. first + count - 1, one second apart.
    void open(int first, int count, const std::string& client) {
        for (int socket = first; socket < first + count; ++socket) {
            guard_.opened(socket, client);
            clock_.advance(1s);
        }
    }

    testing_support::ManualClock clock_;
    ConnectionGuard guard_;
    std::vector<int> closed_;
};

TEST_F(ConnectionGuardTest, ARequestThatTricklesInIsClosedAtItsTimeOut) {
    open(1, 2, "10.0.0.1");
    guard_.requestArrived(2);
    clock_.advance(7s);
    guard_.closeOverdue();
    EXPECT_THAT(closed_, IsEmpty()) << "9 s after its start the first still has time";
    clock_.advance(1s);
    guard_.closeOverdue();
    EXPECT_THAT(closed_, ElementsAre(1)) << "the second sent its request whole and is being answered";
    guard_.closeOverdue();
    EXPECT_THAT(closed_, ElementsAre(1)) << "closed once";
}

TEST_F(ConnectionGuardTest, TheClockStartsAgainAtEachAnswer) {
    open(1, 1, "10.0.0.1");
    guard_.requestArrived(1);
    clock_.advance(30s);
    guard_.answered(1);
    clock_.advance(9s);
    guard_.closeOverdue();
    EXPECT_THAT(closed_, IsEmpty());
    clock_.advance(1s);
    guard_.closeOverdue();
    EXPECT_THAT(closed_, ElementsAre(1));
}

TEST_F(ConnectionGuardTest, OneClientPastItsShareLosesItsLongestWaitingConnection) {
    open(1, 4, "10.0.0.1");
    guard_.requestArrived(1);
    open(5, 1, "10.0.0.2");
    open(6, 1, "10.0.0.1");
    EXPECT_THAT(closed_, ElementsAre(2)) << "1 is being answered; 2 waited longest";
    EXPECT_EQ(guard_.open(), 5u);
}

TEST_F(ConnectionGuardTest, PastTheSharedConnectionsANewClientIsStillServed) {
    open(1, 4, "10.0.0.1");
    open(5, 4, "10.0.0.2");
    EXPECT_THAT(closed_, IsEmpty());
    open(9, 1, "10.0.0.3");
    EXPECT_THAT(closed_, ElementsAre(1)) << "the reserve keeps room: the oldest waiting one goes";
    guard_.closed(1);
    EXPECT_EQ(guard_.open(), 8u);
}

TEST_F(ConnectionGuardTest, ClosingConnectionsNoLongerCount) {
    open(1, 4, "10.0.0.1");
    open(5, 4, "10.0.0.1");
    EXPECT_THAT(closed_, ElementsAre(1, 2, 3, 4));
    for (int socket : closed_)
        guard_.closed(socket);
    EXPECT_EQ(guard_.open(), 4u);
    guard_.closed(99); // unknown: nothing happens
    EXPECT_EQ(guard_.open(), 4u);
}

} // namespace
} // namespace clarivo
