#include "e2e/ApplicationFixture.h"

#include <iostream>
#include <stdexcept>

namespace clarivo::e2e {

using namespace std::chrono_literals;

const Target& ApplicationFixture::gtk3() {
    return nativeTargets().front();
}

AppAllowlist::App ApplicationFixture::gtk3App() {
    return {gtk3().identifier, gtk3().name};
}

std::optional<UIElement> ApplicationFixture::panelOf(const UI& ui) {
    // The panel's window has no title; the welcome, settings and about windows have one.
    for (const UIElement& element : ui)
        if (element.window.empty() && element.role == "label")
            return element;
    return std::nullopt;
}

void ApplicationFixture::SetUp() {
    std::string problem = Desktop::problem();
    ASSERT_TRUE(problem.empty()) << problem;
    desktop = std::make_unique<Desktop>();
    setup.allowed = {gtk3App()};
}

void ApplicationFixture::TearDown() {
    if (HasFailure() && app) {
        std::cout << "Clarivo showed:\n" << describe(app->showing()) << app->logs();
    }
    target.reset();
    app.reset();
    trayHost.reset();
}

void ApplicationFixture::abandon(const std::string& why) const {
    throw std::runtime_error(why);
}

void ApplicationFixture::launch() {
    app = std::make_unique<ClarivoUnderTest>(setup);
    if (std::string error = app->startService(); !error.empty())
        abandon(error);
    if (std::string error = app->startClarivo(); !error.empty())
        abandon(error);
}

void ApplicationFixture::openTarget() {
    std::string error;
    target = TargetProcess::start({gtk3().program, gtk3().identifier}, error);
    if (!target)
        abandon(error);
    if (target->readLine(20s) != "ready")
        abandon("the test window did not show");
    if (!desktop->waitForFrontmost(target->processID()))
        abandon("the test window never came to the front");
}

void ApplicationFixture::focus(const std::string& field) {
    if (!target->send("focus " + field) || target->readLine(10s) != "ok")
        abandon("the test window could not focus " + field);
}

void ApplicationFixture::retype(const std::string& text) {
    if (!runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+a"}) || !Desktop::type(text))
        abandon("xdotool could not type");
}

UI ApplicationFixture::waitForUI(const std::string& what, const std::function<bool(const UI&)>& condition,
                                 std::chrono::milliseconds timeout) {
    UI seen;
    bool met = desktop->waitUntil(
        [&] {
            seen = app->showing();
            return condition(seen) || app->clarivoExited();
        },
        timeout);
    if (app->clarivoExited())
        abandon("clarivo ended while waiting for " + what);
    if (!met)
        abandon("waited " + std::to_string(timeout.count()) + " ms for " + what + "; Clarivo showed:\n" +
                describe(seen));
    return seen;
}

UI ApplicationFixture::expectSuggestion(const std::string& chip, const std::string& suggestion,
                                        std::chrono::milliseconds timeout) {
    return waitForUI(
        "the chip \"" + chip + "\" and the suggestion \"" + suggestion + "\"",
        [&](const UI& ui) { return contains(ui, "label", chip) && contains(ui, "label", suggestion); },
        timeout);
}

std::optional<std::string> ApplicationFixture::editorText() {
    for (const UIElement& element : AccessibleTree::showing(target->processID()))
        if (element.focused && element.role == "text")
            return textOf(element);
    return std::nullopt;
}

void ApplicationFixture::expectEditorFocused(const std::string& when) {
    // Focus events take a moment to arrive; a panel that took the focus would keep it.
    bool focused = desktop->waitUntil(
        [&] {
            std::optional<RunningApplication> front = desktop->workspace.frontmostApplication();
            return front && front->processID == target->processID() && editorText().has_value();
        },
        2s);
    EXPECT_TRUE(focused) << "the editor lost the keyboard focus " << when << "; the test window shows:\n"
                         << describe(AccessibleTree::showing(target->processID()));
}

void ApplicationFixture::startTrayHost() {
    std::string error;
    trayHost = TargetProcess::start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                     "--width", "48", "--heighttype", "pixel", "--height", "32",
                                     "--SetDockType", "true", "--expand", "false"},
                                    error, "/dev/null");
    if (!trayHost)
        abandon(error);
    // A tray host owns the tray selection once its window exists.
    if (!desktop->waitUntil(
            [] {
                return outputOf({"xdotool", "search", "--classname", "trayer"}).has_value();
            },
            10s))
        abandon("the tray host did not start");
}

void ApplicationFixture::openSettingsFromTray() {
    std::optional<std::string> icon;
    if (!desktop->waitUntil(
            [&] {
                return (icon = outputOf({"xdotool", "search", "--classname", "trayer"})).has_value();
            },
            10s))
        abandon("no tray");
    abandon("tray at " + *icon);
}

void ApplicationFixture::chooseInterfaceLanguage(const std::string& language) {
    abandon("choose " + language);
}

} // namespace clarivo::e2e
