#include "capture/AXProbe.h"
#include "support/FakeWorkspace.h"
#include "support/ManualLoop.h"
#include "support/SimulatedAccessibility.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeWorkspace;
using testing_support::ManualLoop;
using testing_support::SimulatedAccessibility;

class AXProbeTest : public testing::Test {
protected:
    std::vector<std::string> run(int seconds) {
        bool finished = false;
        probe.run(seconds, [&finished] { finished = true; });
        loop.advance(std::chrono::seconds(std::max(seconds, 1)));
        EXPECT_TRUE(finished);
        return lines;
    }

    SimulatedAccessibility ax;
    FakeWorkspace workspace;
    ManualLoop loop;
    std::vector<std::string> lines;
    AXProbe probe{ax, workspace, loop, [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(AXProbeTest, ZeroSecondsTakesOneSampleWithNothingInFront) {
    EXPECT_EQ(run(0), (std::vector<std::string>{"ax-probe start trusted=1 seconds=0", "t=1 front=none",
                                                "ax-probe end"}));
    EXPECT_EQ(ax.timeouts().at(ax.systemWide().identity()), AXProbe::messagingTimeout);
}

TEST_F(AXProbeTest, SamplesOncePerSecond) {
    ax.setTrusted(false);
    probe.run(3, {});
    loop.advance(999ms);
    EXPECT_EQ(lines.size(), 1u);
    loop.advance(1ms);
    EXPECT_EQ(lines.size(), 2u);
    loop.advance(2s);
    EXPECT_EQ(lines, (std::vector<std::string>{"ax-probe start trusted=0 seconds=3", "t=1 front=none",
                                               "t=2 front=none", "t=3 front=none", "ax-probe end"}));
}

TEST_F(AXProbeTest, OwnProcessInFrontIsNone) {
    workspace.frontmost = RunningApplication{"app.clarivo.Clarivo", "Clarivo", workspace.ownPID, true};
    EXPECT_EQ(run(1).at(1), "t=1 front=none");
}

TEST_F(AXProbeTest, LineForANativeField) {
    AXElement app = ax.addApplication(50);
    AXElement field = ax.addChild(app, "AXTextField");
    ax.setSettable(field, "AXValue");
    ax.focus(field);
    workspace.frontmost = RunningApplication{std::nullopt, "Editor", 50, true};
    EXPECT_EQ(run(1).at(1), "t=1 app=? appFocusedErr=0 appFocused=AXTextField/- sysErr=0 sysSamePid=1 "
                            "sysFocused=AXTextField/- resolvedVia=app resolved=AXTextField/- settable=1 "
                            "editableRoot=0 decision=read attrs=[AXFocused,AXParent,AXRole]");
}

TEST_F(AXProbeTest, LineForAWebAreaAndNothingResolved) {
    AXElement app = ax.addApplication(60);
    ax.fail(ax.systemWide(), "AXFocusedUIElement", AXError::noValue);
    AXElement area = ax.addChild(app, "AXWebArea");
    ax.set(app, "AXFocusedUIElement", area);
    ax.fail(area, "AXRole", AXError::cannotComplete);
    workspace.frontmost = RunningApplication{"com.google.Chrome", "Chrome", 60, true};
    EXPECT_EQ(run(1).at(1), "t=1 app=com.google.Chrome appFocusedErr=0 appFocused=?/- sysErr=-6 sysSamePid=0 "
                            "sysFocused=nil resolvedVia=none resolved=?/- settable=0 editableRoot=0 "
                            "decision=notEditable attrs=[AXParent,AXRole]");

    lines.clear();
    ax.set(app, "AXFocusedUIElement", std::string("broken"));
    ax.fail(app, "AXFocusedUIElement", AXError::apiDisabled);
    EXPECT_EQ(run(1).at(1),
              "t=1 app=com.google.Chrome appFocusedErr=-7 appFocused=nil sysErr=-6 sysSamePid=0 "
              "sysFocused=nil resolvedVia=none resolved=nil");
}

TEST_F(AXProbeTest, WebAreaMarkerPartOnlyForWebAreas) {
    AXElement app = ax.addApplication(70);
    AXElement area = ax.addChild(app, "AXWebArea");
    ax.focus(area);
    ax.set(area, "AXSelectedTextMarkerRange", AXOpaque{});
    workspace.frontmost = RunningApplication{"com.google.Chrome", "Chrome", 70, true};
    std::string line = run(1).at(1);
    EXPECT_NE(line.find(" webAreaMarkerRange=1 resolvedVia="), std::string::npos) << line;
}

} // namespace
} // namespace clarivo
