#pragma once

#include "e2e/Targets.h"
#include "e2e/support/AccessibleTree.h"
#include "e2e/support/ClarivoUnderTest.h"
#include "e2e/support/Desktop.h"
#include "e2e/support/TargetProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo::e2e {

using UI = std::vector<UIElement>;

// Runs `clarivo` with its service and the GTK 3 test window, and reads Clarivo's windows through
// AT-SPI. A helper that cannot go on throws, which ends the test with the reason; every process
// is ended by its id in any case.
class ApplicationFixture : public testing::Test {
public:
    static constexpr const char* welcomeTitle = "Welcome to Clarivo";
    static constexpr const char* agreeButton = "I understand. Start Clarivo";
    static constexpr const char* emptyHint =
        "Type in an allowed app. Pause a moment and your sentence appears here, corrected or translated.";
    static constexpr const char* protectedNotice = "Protected field: not read";

    static const Target& gtk3();
    static AppAllowlist::App gtk3App();
    // The floating panel's elements among Clarivo's showing ones, when it shows.
    static std::optional<UI> panelWindow(const UI& ui);

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service and Clarivo with `setup` (by default: consent given, the test window allowed).
    void launch();
    void openTarget(const Target& which = gtk3());
    // Sends one command line to the test window and waits for its "ok".
    void command(const std::string& line);
    void focus(const std::string& field);
    // Replaces the focused field's text by typing, as a user who selects all and types.
    void retype(const std::string& text);

    // Polls Clarivo's showing elements until `condition` holds; what it saw last.
    UI waitForUI(const std::string& what, const std::function<bool(const UI&)>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
    UI expectSuggestion(const std::string& chip, const std::string& suggestion,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // The test window is the active one and its text field has the keyboard focus.
    void expectEditorFocused(const std::string& when);
    std::optional<std::string> editorText();

    void startTrayHost();
    // Opens Clarivo's menu from its tray icon; the menu's elements.
    UI openTrayMenu();
    void openSettingsFromTray();
    void chooseInterfaceLanguage(const std::string& language);
    // Opens the popup with `open` until one that shows an element of this role and name is
    // announced; the popup's elements.
    UI openPopup(const std::string& what, const std::function<bool()>& open, std::string_view role,
                 std::string_view name);

    [[noreturn]] void abandon(const std::string& why) const;

    ClarivoUnderTest::Setup setup;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<ClarivoUnderTest> app;
    std::unique_ptr<TargetProcess> target;
    std::unique_ptr<TargetProcess> trayHost;
    // Listening from the start: applications learn of a new listener only a moment after it
    // registers, and announce nothing to it until then.
    std::unique_ptr<PopupWatcher> popups;
};

} // namespace clarivo::e2e
