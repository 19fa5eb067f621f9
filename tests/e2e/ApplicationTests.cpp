// The whole road of a typed sentence: the real `clarivo` and `clarivo-serve`, a real GTK window
// typed into with xdotool, and Clarivo's own windows read the way assistive software reads them.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

namespace clarivo::e2e {
namespace {

const std::string misspelt = "I recieve teh mesage tommorow.";
const std::string corrected = "I receive the message tomorrow.";
const std::string checkRequest = "POST /v1/correct/text";

class ApplicationTest : public ApplicationFixture {};

TEST_F(ApplicationTest, FirstLaunchShowsOnlyTheWelcomeWindowAndAgreeingShowsThePanel) {
    setup.firstLaunch = true;
    launch();
    std::vector<UIElement> shown = waitForUI(
        "the welcome window", [](const auto& ui) { return contains(ui, "push button", agreeButton); });
    EXPECT_EQ(windowNames(shown), std::vector<std::string>{welcomeTitle}) << describe(shown);

    std::optional<UIElement> agree = find(shown, "push button", agreeButton);
    ASSERT_TRUE(agree);
    ASSERT_TRUE(click(*agree));
    shown = waitForUI("the panel in place of the welcome window",
                      [](const auto& ui) { return panelWindow(ui) && windowNames(ui).size() == 1; });
    EXPECT_FALSE(contains(shown, "frame", welcomeTitle)) << describe(shown);
}

TEST_F(ApplicationTest, ShowsTheCorrectionWithinTwoSecondsOfTheLastKey) {
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    expectSuggestion("Corrected", corrected, 2s);
}

TEST_F(ApplicationTest, ThePanelNeverTakesTheFocusAndCopiesTheSuggestion) {
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    std::vector<UIElement> shown = expectSuggestion("Corrected", corrected);
    expectEditorFocused("once the panel shows");

    std::optional<UIElement> copy = find(shown, "push button", "Copy");
    ASSERT_TRUE(copy) << describe(shown);
    ASSERT_TRUE(click(*copy));
    waitForUI("the Copy button to read Copied",
              [](const auto& ui) { return contains(ui, "push button", "Copied"); });
    expectEditorFocused("after Copy was clicked");
    EXPECT_EQ(outputOf({"xclip", "-selection", "clipboard", "-o"}), corrected);

    ASSERT_TRUE(Desktop::type(" Thanks"));
    EXPECT_TRUE(desktop->waitUntil([&] { return editorText() == misspelt + " Thanks"; }, 5s))
        << "the editor holds \"" << editorText().value_or("(nothing)") << "\"";
}

TEST_F(ApplicationTest, ThePanelShowsItsTooltipsAndEscapeOverItHidesIt) {
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    const UI shown = expectSuggestion("Corrected", corrected);

    // With the pointer elsewhere Escape is the editor's.
    ASSERT_TRUE(runToEnd({"xdotool", "mousemove", "--sync", "0", "0"}));
    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "Escape"}));
    EXPECT_FALSE(desktop->waitUntil([&] { return !panelWindow(app->showing()); }, 1s));

    std::optional<UIElement> hide;
    for (const UIElement& element : shown)
        if (element.role == "push button" && element.width >= 24 && element.height >= 24 &&
            element.width == element.height)
            hide = element;
    ASSERT_TRUE(hide) << describe(shown);
    ASSERT_TRUE(runToEnd({"xdotool", "mousemove", "--sync", std::to_string(hide->x + hide->width / 2),
                          std::to_string(hide->y + hide->height / 2)}));
    waitForUI("the close button's tooltip", [](const UI& ui) { return contains(ui, "tool tip", "Hide"); });

    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "Escape"}));
    waitForUI("the panel to hide", [](const UI& ui) { return !contains(ui, "label", corrected); });
    expectEditorFocused("after Escape over the panel");
    ASSERT_TRUE(Desktop::type(" Thanks"));
    EXPECT_TRUE(desktop->waitUntil([&] { return editorText() == misspelt + " Thanks"; }, 5s))
        << "the editor holds \"" << editorText().value_or("(nothing)") << "\"";
}

TEST_F(ApplicationTest, NeverReadsAPasswordOrAOneTimeCodeField) {
    launch();
    openTarget();
    focus("entry");
    waitForUI("the hint for an empty field", [](const auto& ui) { return contains(ui, "label", emptyHint); });
    const std::size_t before = app->proxy()->requests().size();

    focus("password");
    ASSERT_TRUE(Desktop::type("hunter2 secret"));
    waitForUI("the protected-field notice for the password",
              [](const auto& ui) { return contains(ui, "label", protectedNotice); });
    focus("entry");
    waitForUI("the hint again", [](const auto& ui) { return contains(ui, "label", emptyHint); });
    focus("otp");
    ASSERT_TRUE(Desktop::type("493817"));
    waitForUI("the protected-field notice for the one-time code",
              [](const auto& ui) { return contains(ui, "label", protectedNotice); });

    // Longer than the pause before a check: a request would have gone out by now.
    EXPECT_FALSE(desktop->waitUntil([&] { return app->proxy()->requests().size() != before; }, 2s));
    EXPECT_EQ(app->proxy()->requests().size(), before) << app->logs();
    EXPECT_EQ(app->proxy()->count(checkRequest), 0u) << app->logs();
}

TEST_F(ApplicationTest, AnApplicationOffTheListIsReadOnceAllowedFromThePanel) {
    setup.allowed.clear();
    launch();
    waitForUI("the panel at start", [](const auto& ui) { return panelWindow(ui).has_value(); });
    openTarget();
    waitForUI("the panel to hide for an application off the list", [](const auto& ui) { return ui.empty(); });
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));

    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+alt+space"}));
    const std::string notice = gtk3App().name + " isn’t in your app list.";
    std::vector<UIElement> shown =
        waitForUI("the app-list notice with its Allow button", [&](const auto& ui) {
            return contains(ui, "label", notice) && findPrefix(ui, "push button", "Allow");
        });
    ASSERT_TRUE(click(*findPrefix(shown, "push button", "Allow")));
    expectSuggestion("Corrected", corrected);
}

TEST_F(ApplicationTest, SaysTheServiceIsUnreachableAndChecksAgainOnceItIsBack) {
    setup.countRequests = false;
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    expectSuggestion("Corrected", corrected);

    app->stopService();
    retype("Teh meeting is tommorow.");
    waitForUI("the offline message", [](const auto& ui) {
        return contains(ui, "label", "Couldn’t check") && contains(ui, "label", "You’re offline.");
    });

    ASSERT_EQ(app->startService(), "");
    retype("We recieve teh mesage.");
    expectSuggestion("Corrected", "We receive the message.");
}

TEST_F(ApplicationTest, ThePanelFollowsTheInterfaceLanguageChosenInSettings) {
    startTrayHost();
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(Desktop::type(misspelt));
    expectSuggestion("Corrected", corrected);

    openSettingsFromTray();
    // Opening the tray menu takes the keyboard from the editor for a moment, so the panel shows
    // either the result or the notice for a field it cannot read; each text must follow.
    const std::vector<std::pair<std::string, std::string>> translations{
        {"Corrected", "Đã sửa"},
        {"Copy", "Sao chép"},
        {"Ready", "Sẵn sàng"},
        {"Click into a text box", "Hãy bấm vào một ô nhập chữ"},
    };
    // The panel may be hidden, or between two of its states, while the menu opens.
    std::vector<std::pair<std::string, std::string>> expected;
    waitForUI("the panel showing one of the texts", [&](const UI& ui) {
        UI before = panelWindow(ui).value_or(UI{});
        expected.clear();
        for (const auto& [english, vietnamese] : translations)
            if (std::any_of(before.begin(), before.end(),
                            [&](const UIElement& element) { return element.name == english; }))
                expected.emplace_back(english, vietnamese);
        return !expected.empty();
    });
    chooseInterfaceLanguage("Tiếng Việt");
    waitForUI("the panel in Vietnamese", [&](const UI& ui) {
        UI panel = panelWindow(ui).value_or(UI{});
        return std::all_of(expected.begin(), expected.end(), [&](const auto& pair) {
            auto named = [&](const std::string& name) {
                return std::any_of(panel.begin(), panel.end(),
                                   [&](const UIElement& element) { return element.name == name; });
            };
            return named(pair.second) && !named(pair.first);
        });
    });
}

} // namespace
} // namespace clarivo::e2e
