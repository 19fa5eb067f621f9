#include "app/shell/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace clarivo::CommandLine {
namespace {

// Where `name` stands after the program path; the end when it does not.
std::vector<std::string>::const_iterator findSwitch(const std::vector<std::string>& arguments,
                                                    std::string_view name) {
    return arguments.empty() ? arguments.end() : std::find(arguments.begin() + 1, arguments.end(), name);
}

std::optional<int> decimal(std::string_view text) {
    // One optional sign, then digits only. from_chars takes a minus but no plus.
    const bool plus = text.starts_with('+');
    const std::string_view digits = text.substr(plus || text.starts_with('-') ? 1 : 0);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (plus)
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PreviewRequest> previewRequest(const std::vector<std::string>& arguments) {
    const auto found = findSwitch(arguments, "--render-previews");
    if (found == arguments.end() || found + 1 == arguments.end())
        return std::nullopt;
    return PreviewRequest{*(found + 1), found + 2 != arguments.end() ? *(found + 2) : "en"};
}

std::optional<int> probeSeconds(const std::vector<std::string>& arguments) {
    const auto found = findSwitch(arguments, "--ax-probe");
    if (found == arguments.end())
        return std::nullopt;
    if (found + 1 == arguments.end())
        return defaultProbeSeconds;
    return decimal(*(found + 1)).value_or(defaultProbeSeconds);
}

std::optional<std::string> serviceURL(const std::vector<std::string>& arguments) {
    const auto found = findSwitch(arguments, "--set-service-url");
    if (found == arguments.end() || found + 1 == arguments.end())
        return std::nullopt;
    return *(found + 1);
}

InstanceSwitch instanceSwitch(const std::vector<std::string>& arguments) {
    static constexpr std::pair<std::string_view, InstanceRequest> switches[]{
        {"--settings", InstanceRequest::showSettings},
        {"--check-now", InstanceRequest::checkNow},
        {"--quit", InstanceRequest::quit},
    };
    InstanceSwitch found;
    for (const auto& [name, request] : switches) {
        if (!has(arguments, {name}))
            continue;
        found.conflicting = found.conflicting || found.request.has_value();
        found.request = found.request.value_or(request);
    }
    return found;
}

bool has(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> names) {
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (std::find(names.begin(), names.end(), arguments[i]) != names.end())
            return true;
    return false;
}

std::string usage() {
    return "Usage: clarivo [OPTION]\n"
           "A writing assistant: reads the text box you type in and suggests a corrected sentence.\n"
           "Without an option it starts in the system tray; when Clarivo already runs in this\n"
           "desktop session, that one opens its settings window instead.\n"
           "\n"
           "  --check-now                             check the text box you type in now (what the\n"
           "                                          check-now shortcut does)\n"
           "  --settings                              open the settings window\n"
           "  --quit                                  quit the Clarivo that runs in this session\n"
           "  --render-previews DIRECTORY [LANGUAGE]  render preview images (LANGUAGE en or vi)\n"
           "  --ax-probe [SECONDS]                    print what the accessibility reader sees, once a\n"
           "                                          second, for SECONDS (20 by default)\n"
           "  --set-service-url URL                   use the correction service at URL (https, or http\n"
           "                                          to this computer only) and exit; an empty URL\n"
           "                                          goes back to the bundled local service\n"
           "  --help                                  show this help and exit\n"
           "  --version                               show the version and exit\n";
}

} // namespace clarivo::CommandLine
