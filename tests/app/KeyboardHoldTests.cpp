#include "app/shell/KeyboardHold.h"

#include "support/ManualLoop.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using namespace std::chrono_literals;

TEST(KeyboardHoldTest, ReturnsForAMomentAfterItEndsOrLapses) {
    testing_support::ManualLoop loop;
    KeyboardHold hold(loop);
    EXPECT_FALSE(hold.returning());
    hold.end();
    EXPECT_FALSE(hold.returning()) << "an end without a beginning is no hold";

    hold.begin();
    loop.advance(10s);
    EXPECT_TRUE(hold.holding());
    hold.end();
    EXPECT_FALSE(hold.holding());
    loop.advance(KeyboardHold::focusReturn - 1ms);
    EXPECT_TRUE(hold.returning());
    loop.advance(1ms);
    EXPECT_FALSE(hold.returning());

    // A hold whose end never comes, as from a tray host that does not report its menu closing.
    hold.begin();
    loop.advance(KeyboardHold::longestHold);
    EXPECT_FALSE(hold.holding());
    EXPECT_TRUE(hold.returning());
    loop.advance(KeyboardHold::focusReturn);
    EXPECT_FALSE(hold.returning());
}

} // namespace
} // namespace clarivo
