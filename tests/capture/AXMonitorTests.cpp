#include "capture/AXMonitor.h"
#include "support/FakeWorkspace.h"
#include "support/ManualLoop.h"
#include "support/SimulatedAccessibility.h"
#include "support/SimulatedEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeWorkspace;
using testing_support::ManualLoop;
using testing_support::SimulatedAccessibility;
using testing_support::SimulatedEvents;

constexpr ProcessID mailPID = 300;

// Mail is in front with an allowed, focused text field; the monitor is enabled and started.
class AXMonitorTest : public testing::Test {
public:
    // Without announced changes unless asked for.
    explicit AXMonitorTest(bool announces = false)
        : monitor(std::make_shared<AXMonitor>(ax, workspace, loop, announces ? &events : nullptr)) {
        workspace.frontmost = RunningApplication{"com.apple.mail", "Mail", mailPID, true};
        app = ax.addApplication(mailPID);
        window = ax.addChild(app, "AXWindow");
        field = ax.addChild(window, "AXTextField");
        ax.setSettable(field, "AXValue");
        ax.focus(field);
        monitor->isEnabled = [this] { return enabled; };
        monitor->onObservation = [this](const Observation& observation) { reported.push_back(observation); };
        monitor->start();
    }

    void front(const std::optional<std::string>& bundleID, const std::optional<std::string>& name,
               ProcessID pid) {
        workspace.frontmost = RunningApplication{bundleID, name, pid, true};
    }
    void type(const std::string& text) { ax.set(field, "AXValue", text); }
    void tick() { loop.advance(AXMonitor::tickInterval); }
    static Observation sent(const std::string& text) { return Observation::text(Outcome::send(text)); }

    SimulatedAccessibility ax;
    FakeWorkspace workspace;
    ManualLoop loop;
    SimulatedEvents events;
    std::shared_ptr<AXMonitor> monitor;
    bool enabled = true;
    std::vector<Observation> reported;
    AXElement app{""}, window{""}, field{""};
};

TEST_F(AXMonitorTest, GatesComeInOrder) {
    enabled = false;
    ax.setTrusted(false);
    ax.clearCalls();
    EXPECT_EQ(monitor->observe(), Observation::paused());
    EXPECT_EQ(ax.callCount(), 0u) << "a disabled monitor asks nothing";

    enabled = true;
    EXPECT_EQ(monitor->observe(), Observation::noPermission());
    ax.setTrusted(true);

    workspace.frontmost.reset();
    EXPECT_EQ(monitor->observe(), Observation::field(FieldDecision::notEditable));
    front("app.clarivo.Clarivo", "Clarivo", 1);
    EXPECT_EQ(monitor->observe(), Observation::ownApp());
    front("org.other.Wrapper", "Wrapper", workspace.ownPID);
    EXPECT_EQ(monitor->observe(), Observation::ownApp());
    front(std::nullopt, "No Identifier", 7);
    EXPECT_EQ(monitor->observe(), Observation::appNotAllowed("No Identifier", ""));
    front("org.sample.Editor", std::nullopt, 8);
    ax.clearCalls();
    EXPECT_EQ(monitor->observe(), Observation::appNotAllowed("org.sample.Editor", "org.sample.Editor"));
    EXPECT_EQ(ax.callCount(), 1u) << "only the trust check: a refused app is never asked";
}

TEST_F(AXMonitorTest, RefusesAFieldByItsVisibleLabelAndLooksForItOncePerField) {
    AXElement row = ax.addChild(window, "AXGroup");
    AXElement label = ax.addChild(row, "AXStaticText");
    ax.set(label, "AXValue", std::string("Mã OTP"));
    AXElement code = ax.addChild(row, "AXTextField");
    ax.setSettable(code, "AXValue");
    ax.set(code, "AXValue", std::string("493817 code"));
    ax.focus(code);
    tick();
    ax.clearCalls();
    tick();
    tick();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), Observation::field(FieldDecision::sensitive));
    const std::vector<std::string>& calls = ax.calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.ends_with("AXChildren"); }),
              0);
    EXPECT_EQ(std::count_if(
                  calls.begin(), calls.end(),
                  [&](const std::string& call) { return call == "attr " + code.identity() + " AXValue"; }),
              0);

    ax.focus(field);
    type("Hello world");
    tick();
    EXPECT_EQ(reported.back(), sent("Hello world"));
}

TEST_F(AXMonitorTest, ReportsOnlyChangesAndAgainAfterLastIsCleared) {
    type("Hello wor");
    tick();
    tick();
    type("Hello world");
    tick();
    tick();
    EXPECT_EQ(reported, (std::vector<Observation>{sent("Hello wor"), sent("Hello world")}));
    monitor->last.reset();
    tick();
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(AXMonitorTest, UnallowedAppIsReportedOnceUntilLastIsCleared) {
    front("org.sample.Editor", "Editor", 9);
    tick();
    tick();
    EXPECT_EQ(reported,
              (std::vector<Observation>{Observation::appNotAllowed("Editor", "org.sample.Editor")}));
    monitor->last.reset();
    tick();
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(AXMonitorTest, PasswordFieldIsReportedAsSecureAndNeverRead) {
    ax.set(field, "AXSubrole", std::string("AXSecureTextField"));
    type("hunter2");
    ax.clearCalls();
    tick();
    tick();
    EXPECT_EQ(reported, (std::vector<Observation>{Observation::field(FieldDecision::secure)}));
    EXPECT_EQ(ax.countCalls("attr " + field.identity() + " AXValue"), 0u);
    EXPECT_EQ(ax.countCalls("attr " + field.identity() + " AXSelectedText"), 0u);
}

TEST_F(AXMonitorTest, CaretIsTheEndOfTheSelectionRange) {
    // The caret picks the second paragraph of an over-long text only when length is added.
    std::string second(999, 'w');
    type("Hello\n" + second);
    ax.set(field, "AXSelectedTextRange", AXRange{5, 3});
    EXPECT_EQ(monitor->observe(), sent(second));
}

TEST_F(AXMonitorTest, EmptyTextFieldIsNotReadThroughRanges) {
    type("");
    ax.set(field, "AXNumberOfCharacters", std::int64_t{10});
    ax.clearCalls();
    EXPECT_EQ(monitor->observe(), Observation::text(Outcome::empty()));
    EXPECT_EQ(ax.countCalls("attr " + field.identity() + " AXNumberOfCharacters"), 0u);
    EXPECT_EQ(ax.countCalls("param"), 0u);
}

TEST_F(AXMonitorTest, EditableRegionWithoutValueIsReadThroughRanges) {
    AXElement region = ax.addChild(window, "AXGroup");
    ax.set(region, "AXHighestEditableAncestor", region);
    ax.set(region, "AXNumberOfCharacters", std::int64_t{11});
    ax.setParameterized(region, "AXStringForRange", [](const AXValue&) {
        return AXReply{AXError::success, std::string("Rich editor")};
    });
    ax.focus(region);
    EXPECT_EQ(monitor->observe(), sent("Rich editor"));
}

struct SwitchCase {
    const char* name;
    std::string bundleID;
    std::vector<std::string> expected;
};

class AXMonitorWebSwitchTest : public AXMonitorTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(AXMonitorWebSwitchTest, SetsTheSwitchesOncePerProcess) {
    monitor->allowlist = [] {
        AppAllowlist allowlist;
        allowlist.setAllowed({"org.mozilla.firefox", "Firefox"}, true);
        return allowlist;
    };
    front(GetParam().bundleID, "Browser", mailPID);
    ax.clearCalls();
    tick();
    tick();
    std::vector<std::string> sets;
    for (const std::string& call : ax.calls()) {
        if (call.starts_with("setAttr"))
            sets.push_back(call.substr(call.rfind(' ') + 1));
    }
    EXPECT_EQ(sets, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, AXMonitorWebSwitchTest,
    testing::Values(
        SwitchCase{"chrome", "com.google.Chrome", {"AXManualAccessibility", "AXEnhancedUserInterface"}},
        SwitchCase{"safari", "com.apple.Safari", {}},
        SwitchCase{"firefox", "org.mozilla.firefox", {"AXManualAccessibility"}},
        SwitchCase{"mail", "com.apple.mail", {"AXManualAccessibility"}}),
    [](const testing::TestParamInfo<SwitchCase>& param) { return std::string(param.param.name); });

// A browser whose web area holds a focused button: every resolution may search, none caches.
// The system-wide focus is unreadable, so the web area is the one root searched.
class AXMonitorThrottleTest : public AXMonitorTest {
protected:
    AXMonitorThrottleTest() {
        front("com.google.Chrome", "Chrome", mailPID);
        ax.fail(ax.systemWide(), "AXFocusedUIElement", AXError::cannotComplete);
        AXElement area = ax.addChild(window, "AXWebArea");
        ax.focus(area);
        AXElement button = ax.addChild(area, "AXButton");
        ax.set(button, "AXFocused", true);
        childrenReads = "attr " + area.identity() + " AXChildren";
    }
    std::size_t searches() const { return ax.countCalls(childrenReads); }
    std::string childrenReads;
};

TEST_F(AXMonitorThrottleTest, SearchesAtMostOncePerIntervalStrictly) {
    tick();
    EXPECT_EQ(searches(), 1u);
    loop.advance(1500ms);
    EXPECT_EQ(searches(), 1u) << "five ticks later, exactly 1.5 s after the search";
    tick();
    EXPECT_EQ(searches(), 2u);
}

TEST_F(AXMonitorThrottleTest, ThrottleBelongsToOneProcess) {
    tick();
    AXElement otherApp = ax.addApplication(mailPID + 1);
    AXElement otherArea = ax.addChild(ax.addChild(otherApp, "AXWindow"), "AXWebArea");
    ax.focus(otherArea);
    front("com.google.Chrome", "Chrome 2", mailPID + 1);
    tick();
    EXPECT_EQ(ax.countCalls("attr " + otherArea.identity() + " AXChildren"), 1u);
}

TEST_F(AXMonitorTest, RememberedFieldIsNotUsedForAnotherProcess) {
    AXElement area = ax.addChild(window, "AXWebArea");
    AXElement textArea = ax.addChild(area, "AXTextArea");
    ax.focus(area);
    ax.set(textArea, "AXFocused", true);
    front("com.google.Chrome", "Chrome", mailPID);
    monitor->observe();
    ax.clearCalls();
    monitor->observe();
    EXPECT_EQ(ax.countCalls("attr " + area.identity() + " AXChildren"), 0u)
        << "the remembered text area is reused";

    AXElement otherApp = ax.addApplication(mailPID + 1);
    AXElement button = ax.addChild(otherApp, "AXButton");
    ax.set(otherApp, "AXFocusedUIElement", button);
    front("com.google.Chrome", "Chrome 2", mailPID + 1);
    EXPECT_EQ(monitor->observe(), Observation::field(FieldDecision::notEditable));
}

// A tick on the fast paths, once the monitor has seen the process: trust, time-out, resolution,
// the remembered element's role, the field description and three text reads. Nothing else.
TEST_F(AXMonitorTest, FastPathsAskOnlyWhatTheyNeed) {
    const std::vector<std::string> description{"AXSubrole",
                                               "AXTitle",
                                               "AXDescription",
                                               "AXIdentifier",
                                               "AXDOMIdentifier",
                                               "AXPlaceholderValue",
                                               "AXHighestEditableAncestor",
                                               "AXValue",
                                               "AXSelectedText",
                                               "AXSelectedTextRange"};
    auto expectCalls = [&](const AXElement& target, std::vector<std::string> resolution) {
        std::vector<std::string> expected{"trusted", "timeout " + app.identity()};
        for (const std::string& call : resolution)
            expected.push_back(call);
        expected.push_back("attr " + target.identity() + " AXRole");
        expected.push_back("settable " + target.identity() + " AXValue");
        expected.push_back("attr " + target.identity() + " AXRole");
        for (const std::string& attribute : description)
            expected.push_back("attr " + target.identity() + " " + attribute);
        EXPECT_EQ(ax.calls(), expected);
    };
    const std::string appFocus = "attr " + app.identity() + " AXFocusedUIElement";
    const std::string systemFocus = "attr " + ax.systemWide().identity() + " AXFocusedUIElement";

    type("Hello world");
    tick();
    ax.clearCalls();
    tick();
    expectCalls(field,
                {appFocus, systemFocus, "pid " + field.identity(), "attr " + field.identity() + " AXRole"});

    AXElement area = ax.addChild(window, "AXWebArea");
    AXElement textArea = ax.addChild(area, "AXTextArea");
    ax.setSettable(textArea, "AXValue");
    ax.set(textArea, "AXValue", std::string("Typed in the browser"));
    ax.focus(area);
    ax.set(textArea, "AXFocused", true);
    front("com.google.Chrome", "Chrome", mailPID);
    tick();
    ax.clearCalls();
    tick();
    const std::string areaRole = "attr " + area.identity() + " AXRole";
    const std::string areaRoot = "attr " + area.identity() + " AXHighestEditableAncestor";
    expectCalls(textArea, {appFocus, systemFocus, "pid " + area.identity(), areaRole, areaRoot, areaRole,
                           areaRoot, "attr " + textArea.identity() + " AXFocused"});
}

TEST_F(AXMonitorTest, TimerHoldsTheMonitorWeakly) {
    type("Hello there");
    std::weak_ptr<AXMonitor> weak = monitor;
    monitor.reset();
    EXPECT_TRUE(weak.expired());
    loop.advance(1s);
    EXPECT_TRUE(reported.empty());
}

TEST_F(AXMonitorTest, StartSetsTheSystemWideTimeoutAndRestartReplacesTheTimer) {
    EXPECT_EQ(ax.timeouts().at(ax.systemWide().identity()), AXMonitor::messagingTimeout);
    monitor->start();
    EXPECT_EQ(loop.pendingTimers(), 1u);
}

// The same, with the desktop announcing changes. The field holds "Hello" and was read once, on the
// first tick; `type` changes its text without announcing it.
class AXMonitorEventTest : public AXMonitorTest {
public:
    AXMonitorEventTest() : AXMonitorTest(true) {
        type("Hello");
        tick();
        ax.clearCalls();
        reported.clear();
    }
    std::size_t reads() const { return ax.countCalls("attr " + field.identity() + " AXValue"); }
    void announce(AXChange::Kind kind, ProcessID processID = mailPID) { events.announce(kind, processID); }
};

TEST_F(AXMonitorEventTest, BurstGivesOneTickShortlyAfterItsLastEvent) {
    EXPECT_TRUE(events.hasHandler());
    loop.advance(100ms);
    type("Hello w");
    announce(AXChange::Kind::text);
    loop.advance(4ms);
    announce(AXChange::Kind::caret);
    loop.advance(4ms);
    announce(AXChange::Kind::text);
    loop.advance(AXMonitor::settleDelay - 1ms);
    EXPECT_EQ(reads(), 0u) << "the burst has not settled";
    loop.advance(1ms);
    EXPECT_EQ(reads(), 1u);
    EXPECT_EQ(reported, std::vector<Observation>{sent("Hello w")});

    loop.advance(AXMonitor::tickInterval);
    EXPECT_EQ(reads(), 1u) << "nothing announced since: the read is reused";
}

TEST_F(AXMonitorEventTest, QuietFieldIsReadOnlyEveryRefreshInterval) {
    // The first read was at one tick; every tick up to the refresh interval after it asks nothing
    // of the application.
    loop.advance(AXMonitor::refreshInterval - AXMonitor::tickInterval);
    EXPECT_EQ(ax.callCount(), ax.countCalls("trusted"));
    loop.advance(AXMonitor::tickInterval);
    EXPECT_EQ(reads(), 1u);
    EXPECT_TRUE(reported.empty());
}

TEST_F(AXMonitorEventTest, ToolkitThatAnnouncesNothingIsReadWithinTheRefreshAndThenOnEveryTick) {
    type("Hello w");
    loop.advance(AXMonitor::refreshInterval);
    EXPECT_EQ(reported, std::vector<Observation>{sent("Hello w")});

    type("Hello wo");
    tick();
    EXPECT_EQ(reported.back(), sent("Hello wo")) << "a change went unannounced: every tick reads";

    announce(AXChange::Kind::text);
    tick();
    ax.clearCalls();
    loop.advance(AXMonitor::refreshInterval - AXMonitor::tickInterval);
    EXPECT_EQ(reads(), 0u) << "the application announces its text again";
}

TEST_F(AXMonitorEventTest, SwitchingApplicationsReadsAtOnce) {
    AXElement otherApp = ax.addApplication(mailPID + 1);
    AXElement otherField = ax.addChild(ax.addChild(otherApp, "AXWindow"), "AXTextField");
    ax.set(otherField, "AXValue", std::string("Other"));
    ax.setSettable(otherField, "AXValue");
    ax.focus(otherField);
    front("com.apple.mail", "Mail 2", mailPID + 1);
    tick();
    EXPECT_EQ(reported, std::vector<Observation>{sent("Other")});
}

struct ChangeCase {
    const char* name;
    std::function<void(AXMonitorEventTest&)> change;
    std::string shown = "Hello world";
};

class AXMonitorChangeTest : public AXMonitorEventTest, public testing::WithParamInterface<ChangeCase> {
public:
    // The changes whose next tick reads, lest it hide what the field shows now.
    static std::vector<ChangeCase> cases() {
        using Kind = AXChange::Kind;
        return {
            {"text", [](AXMonitorEventTest& t) { t.announce(Kind::text); }},
            {"caret", [](AXMonitorEventTest& t) { t.announce(Kind::caret); }},
            {"state", [](AXMonitorEventTest& t) { t.announce(Kind::state); }},
            {"focusInAnotherApplication",
             [](AXMonitorEventTest& t) { t.announce(Kind::focus, mailPID + 1); }},
            {"focusOnAnotherElement",
             [](AXMonitorEventTest& t) {
                 AXElement other = t.ax.addChild(t.window, "AXTextField");
                 t.ax.set(other, "AXValue", std::string("Hello there"));
                 t.ax.setSettable(other, "AXValue");
                 t.ax.focus(other);
                 t.announce(Kind::focus);
             },
             "Hello there"},
            {"allowlist",
             [](AXMonitorEventTest& t) {
                 t.monitor->allowlist = [] {
                     AppAllowlist allowlist;
                     allowlist.setAllowed({"org.sample.Editor", "Editor"}, true);
                     return allowlist;
                 };
             }},
            {"consent",
             [](AXMonitorEventTest& t) {
                 t.enabled = false;
                 t.tick();
                 t.enabled = true;
             }},
            {"lastCleared", [](AXMonitorEventTest& t) { t.monitor->last.reset(); }},
        };
    }
};

TEST_P(AXMonitorChangeTest, NextTickReadsTheField) {
    type("Hello world");
    tick();
    EXPECT_TRUE(reported.empty()) << "nothing announced: the read is reused";
    GetParam().change(*this);
    tick();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), sent(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Changes, AXMonitorChangeTest, testing::ValuesIn(AXMonitorChangeTest::cases()),
                         [](const testing::TestParamInfo<ChangeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(AXMonitorEventTest, CheckNowReadsAndLaterTicksReuseIt) {
    type("Hello world");
    announce(AXChange::Kind::text);
    EXPECT_EQ(monitor->observe(), sent("Hello world"));
    ax.clearCalls();
    tick();
    EXPECT_EQ(reads(), 0u);
}

} // namespace
} // namespace clarivo
