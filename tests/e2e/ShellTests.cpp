// The shell on the desktop: check-now with automatic checking off, the tray menu's hold on the
// keyboard, one Clarivo per session, and a start without any bus.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace clarivo::e2e {
namespace {

const std::string misspelt = "I recieve teh mesage tommorow.";
const std::string corrected = "I receive the message tomorrow.";
const std::string checkRequest = "POST /v1/correct/text";
const std::string resumed = "Reading goes on";
const std::string registryName = "org.a11y.atspi.Registry";

class ShellTest : public ApplicationFixture {
protected:
    // Typed with automatic checking off: the panel asks for a check and none is sent.
    void typeWithoutChecking() {
        setup.autoCheck = false;
        launch();
        openTarget();
        focus("entry");
        ASSERT_TRUE(Desktop::type(misspelt));
        waitForUI("the hint to check", [](const UI& ui) { return contains(ui, "label", emptyHint); });
        // Longer than the pause before an automatic check.
        EXPECT_FALSE(desktop->waitUntil([&] { return checks() > 0; }, 1500ms));
    }

    std::size_t checks() const { return app->proxy()->count(checkRequest); }

    // The address of the session's accessibility bus.
    static std::optional<std::string> accessibilityBus() {
        const std::optional<std::string> reply =
            outputOf({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                      "org.a11y.Bus.GetAddress"});
        return reply ? quoted(*reply) : std::nullopt;
    }
    // The process that owns a name on a bus ("--session" or "--bus=ADDRESS").
    static std::optional<ProcessID> ownerOf(const std::string& name, const std::string& bus) {
        const std::optional<std::string> reply = outputOf(
            {"dbus-send", bus, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name});
        const std::size_t number = reply ? reply->find("uint32 ") : std::string::npos;
        if (number == std::string::npos)
            return std::nullopt;
        return static_cast<ProcessID>(std::stol(reply->substr(number + 7)));
    }
    static std::optional<std::string> quoted(const std::string& reply) {
        const std::size_t open = reply.find('"');
        const std::size_t close = reply.rfind('"');
        if (open == std::string::npos || close <= open)
            return std::nullopt;
        return reply.substr(open + 1, close - open - 1);
    }
    // Ends a process of the session (not one this test started) by its id, and waits until it is gone.
    void endAndWait(ProcessID process) {
        ASSERT_EQ(::kill(process, SIGTERM), 0);
        ASSERT_TRUE(desktop->waitUntil([&] { return ::kill(process, 0) != 0; }, 5s));
    }

    // Clarivo without any D-Bus session or display to find an accessibility bus through.
    static std::vector<std::string> withoutAnyBus() {
        return {"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/clarivo-e2e-bus",
                "AT_SPI_BUS_ADDRESS=", "DISPLAY=", "QT_QPA_PLATFORM=offscreen"};
    }
};

TEST_F(ShellTest, WithAutomaticCheckingOffTheShortcutChecksTheSentenceTyped) {
    typeWithoutChecking();
    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+alt+space"}));
    expectSuggestion("Corrected", corrected);
    EXPECT_EQ(checks(), 1u) << app->logs();
    expectEditorFocused("after the shortcut");
}

TEST_F(ShellTest, WithAutomaticCheckingOffTheMenuChecksAndAToneChosenThereRechecks) {
    startTrayHost();
    typeWithoutChecking();
    UI menu = openTrayMenu();
    ASSERT_TRUE(click(*find(menu, "menu item", "Check now")));
    expectSuggestion("Corrected", corrected);
    ASSERT_EQ(checks(), 1u) << app->logs();

    menu = openTrayMenu();
    UI tones = openPopup(
        "the tone menu", [&] { return click(*find(menu, "menu item", "Tone")); }, "menu item",
        "Professional");
    ASSERT_TRUE(click(*find(tones, "menu item", "Professional")));
    EXPECT_TRUE(desktop->waitUntil([&] { return checks() == 2; }, 10s)) << app->logs();
    expectSuggestion("Corrected", corrected);

    // While the menu is open the editor has no keyboard focus; the panel keeps the result. Lost
    // means missing from two reads in a row: one walk of the tree can meet the panel mid-layout.
    openTrayMenu();
    auto resultMissing = [&] {
        return !contains(panelWindow(app->showing()).value_or(UI{}), "label", corrected);
    };
    EXPECT_FALSE(desktop->waitUntil([&] { return resultMissing() && resultMissing(); }, 2s))
        << describe(app->showing());
    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "Escape"}));
}

TEST_F(ShellTest, ASecondStartOpensTheRunningOnesSettingsAndAnotherQuitsIt) {
    launch();
    waitForUI("the panel at start", [](const UI& ui) { return panelWindow(ui).has_value(); });
    ASSERT_TRUE(runToEnd({ClarivoUnderTest::clarivoProgram(), "--settings"})) << app->logs();
    waitForUI("the running Clarivo's settings window",
              [](const UI& ui) { return contains(ui, "label", "App language"); });
    // The title the window manager shows names Clarivo once.
    const std::optional<std::string> window = outputOf({"xdotool", "search", "--name", "^Clarivo Settings$"});
    ASSERT_TRUE(window);
    EXPECT_EQ(outputOf({"xprop", "-id", window->substr(0, window->find('\n')), "_NET_WM_NAME"}),
              "_NET_WM_NAME(UTF8_STRING) = \"Clarivo Settings\"\n");

    ASSERT_TRUE(runToEnd({ClarivoUnderTest::clarivoProgram(), "--quit"})) << app->logs();
    ASSERT_TRUE(desktop->waitUntil([&] { return app->clarivoExited(); }, 10s)) << app->logs();
    EXPECT_EQ(app->clarivo()->exitStatus(), 0) << app->logs();
}

TEST_F(ShellTest, ReadingResumesWhenTheAccessibilityRegistryIsRestarted) {
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    expectSuggestion("Corrected", corrected);

    const std::optional<std::string> bus = accessibilityBus();
    ASSERT_TRUE(bus);
    const std::optional<ProcessID> registry = ownerOf(registryName, "--bus=" + *bus);
    ASSERT_TRUE(registry);
    endAndWait(*registry);
    // A moment without any registry, while Clarivo keeps reading; then the bus starts another.
    EXPECT_FALSE(desktop->waitUntil([&] { return app->clarivoExited(); }, 1s)) << app->logs();
    ASSERT_TRUE(runToEnd({"dbus-send", "--bus=" + *bus, "--print-reply", "--dest=" + registryName,
                          "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer.Ping"}));

    // A field of its own, so that the focus moves too. The new registry knows nothing of Qt's windows,
    // so this test can no longer read the panel: what Clarivo read shows in what it sent.
    focus("text");
    ASSERT_TRUE(Desktop::type(resumed));
    EXPECT_TRUE(desktop->waitUntil([&] { return app->proxy()->received(resumed); }, 15s)) << app->logs();
    EXPECT_FALSE(app->clarivoExited()) << app->logs();
}

TEST_F(ShellTest, ReadingResumesWhenTheAccessibilityBusIsRestarted) {
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    expectSuggestion("Corrected", corrected);

    const std::optional<ProcessID> launcher = ownerOf("org.a11y.Bus", "--session");
    ASSERT_TRUE(launcher);
    endAndWait(*launcher);
    EXPECT_FALSE(desktop->waitUntil([&] { return app->clarivoExited(); }, 2s)) << app->logs();
    // The session bus starts another launcher, which the session ends with itself.
    ASSERT_TRUE(runToEnd({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                          "variant:boolean:true"}));

    // Clarivo starts afresh in its own process. Applications that were on the old bus stay off the
    // new one, this test's own reader included; a window opened now is on it, and is found through X.
    EXPECT_TRUE(
        desktop->waitUntil([&] { return app->logs().find("starts afresh") != std::string::npos; }, 10s))
        << app->logs();
    std::string error;
    target = TargetProcess::start({gtk3().program, gtk3().identifier}, error);
    ASSERT_TRUE(target) << error;
    ASSERT_EQ(target->readLine(20s), "ready");
    ASSERT_TRUE(runToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--pid",
                          std::to_string(target->processID()), ".", "windowactivate", "--sync"}));
    focus("text");
    ASSERT_TRUE(Desktop::type(resumed));
    EXPECT_TRUE(desktop->waitUntil([&] { return app->proxy()->received(resumed); }, 20s)) << app->logs();
    EXPECT_FALSE(app->clarivoExited()) << app->logs();
}

TEST_F(ShellTest, WithoutAnyBusClarivoRunsAndEndsCleanlyOnSIGTERM) {
    setup.environment = withoutAnyBus();
    launch();
    // Several monitor ticks and trust checks, each of which used to end the process.
    EXPECT_FALSE(desktop->waitUntil([&] { return app->clarivoExited(); }, 3s)) << app->logs();
    app->clarivo()->terminate();
    ASSERT_TRUE(desktop->waitUntil([&] { return app->clarivoExited(); }, 10s)) << app->logs();
    EXPECT_EQ(app->clarivo()->exitStatus(), 0) << app->logs();

    std::string error;
    std::unique_ptr<TargetProcess> probe = TargetProcess::start(
        {ClarivoUnderTest::clarivoProgram(), "--ax-probe", "1"}, error, "/dev/null", withoutAnyBus());
    ASSERT_TRUE(probe) << error;
    ASSERT_TRUE(desktop->waitUntil([&] { return probe->exited(); }, 15s));
    EXPECT_EQ(probe->exitStatus(), 0);
}

} // namespace
} // namespace clarivo::e2e
