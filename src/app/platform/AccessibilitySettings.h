#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The desktop's own settings page for accessibility, where assistive technologies are turned on.
namespace clarivo::AccessibilitySettings {

struct Command {
    std::string program;
    std::vector<std::string> arguments;
    friend bool operator==(const Command&, const Command&) = default;
};

using IsInstalled = std::function<bool(std::string_view program)>;

// The settings program of the first desktop named in `currentDesktops` (XDG_CURRENT_DESKTOP, a
// colon-separated list) that has one installed; otherwise the first known one that is installed.
std::optional<Command> command(std::string_view currentDesktops, const IsInstalled& isInstalled);

// Starts that program for this desktop, without a shell. When there is none, or it does not
// start, says so on standard error and answers false.
bool open();

} // namespace clarivo::AccessibilitySettings
