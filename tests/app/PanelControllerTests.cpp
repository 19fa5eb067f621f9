#include "app/panel/PanelController.h"

#include "app/panel/FloatingPanel.h"
#include "app/panel/PanelStyle.h"
#include "app/panel/PanelView.h"
#include "support/FakePasteboard.h"
#include "support/InMemoryStore.h"
#include "support/ManualLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>

namespace clarivo {
namespace {

using namespace std::chrono_literals;

// A 1440 × 900 primary screen with a 25-pixel bar at its top: its visible frame, bottom-up, is
// (0, 0, 1440, 875).
ScreenLayout laptop() {
    return {900, {QRect(0, 25, 1440, 875)}, QRect(0, 25, 1440, 875)};
}

class PanelControllerTest : public testing::Test {
protected:
    PanelController& make(std::function<ScreenLayout()> screens = laptop) {
        controller = std::make_unique<PanelController>(store, loop, pasteboard, std::move(screens));
        return *controller;
    }
    QRect frame() const { return controller->panel()->geometry(); }
    std::string storedOrigin() const { return store.stringValue("panelOrigin").value_or("<none>"); }
    static std::string origin(int x, int y) {
        return "{" + std::to_string(x) + ", " + std::to_string(y) + "}";
    }
    void showLongResult() {
        CorrectResponse response;
        response.status = ResultStatus::corrected;
        response.suggestion = std::string(40, 'w')
                                  .append(" and a few more words that wrap onto more lines ")
                                  .append(std::string(60, 'x'));
        response.fixes = {{"a", "b", "c"}, {"d", "e", "f"}};
        controller->model().show(response);
    }

    testing_support::InMemoryStore store;
    testing_support::ManualLoop loop;
    testing_support::FakePasteboard pasteboard;
    std::unique_ptr<PanelController> controller;
};

TEST_F(PanelControllerTest, TheWindowFloatsWithoutTakingFocus) {
    make().show();
    FloatingPanel* panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    const Qt::WindowFlags flags = panel->windowFlags();
    for (Qt::WindowType flag :
         {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_AlwaysShowToolTips)) << "tooltips in a window never active";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus);
}

TEST_F(PanelControllerTest, NothingExistsBeforeTheFirstShowAndFittingThenDoesNothing) {
    make().fitToContent();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_EQ(store.writes(), 0u);
}

TEST_F(PanelControllerTest, TheFirstShowCentresThePanelBelowTheTopOfTheMainScreen) {
    make().show();
    const int height = controller->hosting()->fittingHeight();
    EXPECT_EQ(frame(), QRect(550, 25 + 8, PanelStyle::width, height));
    EXPECT_EQ(storedOrigin(), origin(550, 875 - 8 - height));
}

TEST_F(PanelControllerTest, AStoredOriginOnAScreenIsUsedAsItIs) {
    store.setString("panelOrigin", "{100, 200}");
    make().show();
    const int height = frame().height();
    EXPECT_EQ(frame().topLeft(), QPoint(100, 900 - 200 - height));
    EXPECT_EQ(storedOrigin(), "{100, 200}");
}

TEST_F(PanelControllerTest, AStoredOriginOffEveryScreenFallsBackToTheTop) {
    for (const char* stored : {"{5000, 5000}", "{-2000, 100}"}) {
        store.setString("panelOrigin", stored);
        make().show();
        EXPECT_EQ(frame().topLeft(), QPoint(550, 33)) << stored;
    }
}

TEST_F(PanelControllerTest, WithoutAScreenThePanelKeepsItsFirstOrigin) {
    make([] { return ScreenLayout{}; }).show();
    const int height = frame().height();
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(storedOrigin(), origin(0, 120 - height));
}

TEST_F(PanelControllerTest, FittingKeepsTheTopEdgeAndStoresTheNewBottom) {
    make().show();
    const QRect before = frame();
    showLongResult();
    controller->fitToContent();
    const QRect after = frame();
    EXPECT_EQ(after.topLeft(), before.topLeft());
    EXPECT_EQ(after.width(), PanelStyle::width);
    EXPECT_EQ(after.height(), controller->hosting()->fittingHeight());
    EXPECT_GT(after.height(), before.height());
    EXPECT_EQ(storedOrigin(), origin(after.x(), 900 - after.y() - after.height()));

    controller->model().show(PanelModel::Chip::idle, "", "");
    controller->fitToContent();
    EXPECT_EQ(frame(), before);
}

TEST_F(PanelControllerTest, ShowingAgainOnlyBringsThePanelToTheFront) {
    make().show();
    loop.advance(5s);
    controller->panel()->moveTo({300, 400});
    const QRect moved = frame();
    controller->show();
    EXPECT_EQ(frame(), moved);
    controller->panel()->hide();
    controller->show();
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(frame(), moved);
}

TEST_F(PanelControllerTest, EveryMoveIsStored) {
    make().show();
    loop.advance(5s);
    controller->panel()->move(200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedOrigin(), origin(200, 900 - 300 - frame().height()));
}

TEST_F(PanelControllerTest, AWindowManagerMoveRightAfterShowingIsUndoneOnce) {
    make().show();
    const QPoint placed = frame().topLeft();
    loop.advance(200ms);
    controller->panel()->move(0, 0); // what some window managers do to a new tool window
    QCoreApplication::processEvents();
    EXPECT_EQ(frame().topLeft(), placed);
    controller->panel()->move(10, 10); // only the first one
    QCoreApplication::processEvents();
    EXPECT_EQ(frame().topLeft(), QPoint(10, 10));
}

TEST_F(PanelControllerTest, AMoveLongAfterShowingStays) {
    make().show();
    loop.advance(FloatingPanel::settleTime + 1ms);
    controller->panel()->move(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame().topLeft(), QPoint(0, 0));
}

} // namespace
} // namespace clarivo
