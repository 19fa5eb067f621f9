// Applications as users start them: a dialog tool with no desktop entry, run from a script, and
// a field that had the focus before Clarivo started.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace clarivo::e2e {
namespace {

const std::string misspelt = "I recieve teh mesage tommorow.";
const std::string corrected = "I receive the message tomorrow.";
constexpr const char* zenity = "/usr/bin/zenity";

class IdentificationTest : public ApplicationFixture {
protected:
    // zenity has no desktop entry: it is known by its program alone.
    void openDialogTool() {
        std::string error;
        target = TargetProcess::start({"zenity", "--entry", "--title=Rename", "--text=New name"}, error);
        if (!target)
            abandon(error);
        if (!desktop->waitForFrontmost(target->processID()))
            abandon("zenity never came to the front");
    }
};

TEST_F(IdentificationTest, ADialogToolWithoutADesktopEntryIsAllowedFromThePanelAndThenRead) {
    if (!std::filesystem::exists(zenity))
        GTEST_SKIP() << "zenity is not installed (scripts/setup installs it)";
    setup.allowed.clear();
    launch();
    waitForUI("the panel at start", [](const auto& ui) { return panelWindow(ui).has_value(); });
    openDialogTool();
    std::optional<RunningApplication> front = desktop->workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleID, std::string("exe:") + zenity);
    EXPECT_TRUE(front->isRegular);
    std::vector<RunningApplication> running = desktop->workspace.runningApplications();
    EXPECT_EQ(std::count_if(running.begin(), running.end(),
                            [&](const RunningApplication& each) { return each.bundleID == front->bundleID; }),
              1);

    waitForUI("the panel to hide for an application off the list", [](const auto& ui) { return ui.empty(); });
    ASSERT_TRUE(Desktop::type(misspelt));
    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+alt+space"}));
    // The name is asked for on every look: right after the dialog maps, the tool may not have
    // registered its accessible name yet.
    UI shown = waitForUI("the app-list notice with its Allow button", [&](const auto& ui) {
        std::optional<RunningApplication> now = desktop->workspace.frontmostApplication();
        const std::string notice =
            (now ? now->localizedName.value_or("?") : "?") + " isn’t in your app list.";
        return contains(ui, "label", notice) && findPrefix(ui, "push button", "Allow");
    });
    ASSERT_TRUE(click(*findPrefix(shown, "push button", "Allow")));
    expectSuggestion("Corrected", corrected);
}

TEST_F(IdentificationTest, AFieldFocusedBeforeClarivoStartedIsReadOnTheFirstTick) {
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    ASSERT_TRUE(desktop->waitUntil([&] { return editorText() == misspelt; }));

    // A probe started now has seen no focus event: it finds the field through the application.
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("clarivo-probe-" + std::to_string(target->processID()) + ".log");
    std::string error;
    std::unique_ptr<TargetProcess> probe =
        TargetProcess::start({ClarivoUnderTest::clarivoProgram(), "--ax-probe", "1"}, error, log.string());
    ASSERT_TRUE(probe) << error;
    ASSERT_TRUE(desktop->waitUntil([&] { return probe->exited(); }, 20s));
    std::stringstream lines;
    lines << std::ifstream(log).rdbuf();
    std::filesystem::remove(log);
    EXPECT_NE(lines.str().find("t=1 app=app.clarivo.tests.Gtk3Window"), std::string::npos) << lines.str();
    EXPECT_NE(lines.str().find(" resolvedVia=app resolved=AXTextField/-"), std::string::npos) << lines.str();

    launch();
    expectSuggestion("Corrected", corrected);
}

} // namespace
} // namespace clarivo::e2e
