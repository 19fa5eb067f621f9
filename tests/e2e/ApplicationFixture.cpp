#include "e2e/ApplicationFixture.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace clarivo::e2e {

using namespace std::chrono_literals;

const Target& ApplicationFixture::gtk3() {
    return nativeTargets().front();
}

AppAllowlist::App ApplicationFixture::gtk3App() {
    return {gtk3().identifier, gtk3().name};
}

std::optional<UI> ApplicationFixture::panelWindow(const UI& ui) {
    // The panel's window has no title; the welcome, settings and about windows have one.
    UI panel;
    std::copy_if(ui.begin(), ui.end(), std::back_inserter(panel),
                 [](const UIElement& element) { return element.window.empty(); });
    if (panel.empty())
        return std::nullopt;
    return panel;
}

void ApplicationFixture::SetUp() {
    std::string problem = Desktop::problem();
    ASSERT_TRUE(problem.empty()) << problem;
    desktop = std::make_unique<Desktop>();
    popups = std::make_unique<PopupWatcher>();
    setup.allowed = {gtk3App()};
}

void ApplicationFixture::TearDown() {
    if (HasFailure() && app) {
        std::cout << "Clarivo showed:\n" << describe(app->showing()) << app->logs();
    }
    target.reset();
    app.reset();
    trayHost.reset();
    popups.reset();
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

void ApplicationFixture::openTarget(const Target& which) {
    std::string error;
    target = TargetProcess::start({which.program, which.identifier}, error);
    if (!target)
        abandon(error);
    if (target->readLine(20s) != "ready")
        abandon("the test window did not show");
    if (!desktop->waitForFrontmost(target->processID()))
        abandon("the test window never came to the front");
}

void ApplicationFixture::focus(const std::string& field) {
    command("focus " + field);
}

void ApplicationFixture::command(const std::string& line) {
    if (!target->send(line) || target->readLine(10s) != "ok")
        abandon("the test window did not do \"" + line + "\"");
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

namespace {

// The tray host's place: the top right corner of the session's 1280-pixel-wide screen.
constexpr int trayWidth = 48;
constexpr int trayHeight = 32;
constexpr int screenWidth = 1280;

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Geometry> geometryOf(const std::string& window) {
    std::optional<std::string> shell = outputOf({"xdotool", "getwindowgeometry", "--shell", window});
    if (!shell)
        return std::nullopt;
    Geometry geometry;
    std::istringstream lines(*shell);
    for (std::string line; std::getline(lines, line);) {
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            geometry.x = value;
        else if (key == "Y")
            geometry.y = value;
        else if (key == "WIDTH")
            geometry.width = value;
        else if (key == "HEIGHT")
            geometry.height = value;
    }
    return geometry;
}

// The window of `processID` that sits inside the tray host: its tray icon.
std::optional<Geometry> trayIconOf(ProcessID processID) {
    // Only once mapped: the tray host places the icon's window a moment before it shows it.
    std::optional<std::string> windows =
        outputOf({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(processID)});
    std::istringstream list(windows.value_or(""));
    for (std::string window; list >> window;) {
        std::optional<Geometry> geometry = geometryOf(window);
        if (geometry && geometry->width > 0 && geometry->x >= screenWidth - trayWidth &&
            geometry->y + geometry->height <= trayHeight)
            return geometry;
    }
    return std::nullopt;
}

} // namespace

void ApplicationFixture::startTrayHost() {
    std::string error;
    trayHost =
        TargetProcess::start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
                              "--width", std::to_string(trayWidth), "--heighttype", "pixel", "--height",
                              std::to_string(trayHeight), "--SetDockType", "true", "--expand", "false"},
                             error, "/dev/null");
    if (!trayHost)
        abandon(error);
    // The tray must be there before Clarivo starts, or Clarivo finds none.
    if (!desktop->waitUntil(
            [] {
                return outputOf({"xdotool", "search", "--classname", "trayer"}).has_value();
            },
            10s))
        abandon("the tray host did not start");
}

UI ApplicationFixture::openPopup(const std::string& what, const std::function<bool()>& open,
                                 std::string_view role, std::string_view name) {
    // A popup may open before it is ready for input, or its announcement may go astray: close
    // whatever showed and try again rather than guess.
    UI popup;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && !runToEnd({"xdotool", "key", "--clearmodifiers", "Escape"}))
            abandon("xdotool could not close the popup");
        if (!open())
            abandon("could not open " + what);
        if (desktop->waitUntil(
                [&] { return contains(popup = popups->showing(app->processID()), role, name); }, 5s))
            return popup;
    }
    abandon(what + " did not show; its popup held:\n" + describe(popup));
}

UI ApplicationFixture::openTrayMenu() {
    std::optional<Geometry> icon;
    if (!desktop->waitUntil([&] { return (icon = trayIconOf(app->processID())).has_value(); }, 10s))
        abandon("Clarivo's icon never appeared in the tray");
    return openPopup(
        "the tray menu",
        [&] {
            return runToEnd({"xdotool", "mousemove", "--sync", std::to_string(icon->x + icon->width / 2),
                             std::to_string(icon->y + icon->height / 2), "click", "1"});
        },
        "menu item", "Settings…");
}

void ApplicationFixture::openSettingsFromTray() {
    UI menu = openTrayMenu();
    if (!click(*find(menu, "menu item", "Settings…")))
        abandon("could not click Settings…");
    waitForUI("the settings window", [](const UI& ui) { return contains(ui, "label", "App language"); });
}

void ApplicationFixture::chooseInterfaceLanguage(const std::string& language) {
    // The picker on the row of its label, both taken from one snapshot: the window may still be
    // laid out between two. The label changes with the language, so the row is kept.
    auto comboAt = [&](const UI& ui, const UIElement& row) -> std::optional<UIElement> {
        for (const UIElement& element : ui)
            if (element.role == "combo box" && element.window == row.window && element.y == row.y)
                return element;
        return std::nullopt;
    };
    std::optional<UIElement> label;
    std::optional<UIElement> combo;
    auto found = [&] {
        UI ui = app->showing();
        label = find(ui, "label", "App language");
        return label && (combo = comboAt(ui, *label)).has_value();
    };
    if (!desktop->waitUntil(found, 5s))
        abandon("no interface language picker in:\n" + describe(app->showing()));
    auto picker = [&] { return comboAt(app->showing(), *label); };
    // Opened through its action, as a screen reader opens it, the list is the picker's own; the
    // choice is clicked in it, as a user would.
    UI list = openPopup(
        "the list of interface languages", [&] { return press(*combo); }, "list item", language);
    if (!click(*find(list, "list item", language)))
        abandon("could not click " + language);
    if (!desktop->waitUntil([&] { return (combo = picker()) && combo->name == language; }, 5s))
        abandon("the picker never showed " + language + "; it shows " + (combo ? combo->name : "nothing"));
}

} // namespace clarivo::e2e
