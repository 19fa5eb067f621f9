#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the process arguments ask for before the application starts.
namespace clarivo::CommandLine {

struct PreviewRequest {
    std::string directory;
    std::string language;
    friend bool operator==(const PreviewRequest&, const PreviewRequest&) = default;
};

// "--render-previews DIR [LANG]" (LANG "en" when absent); nothing when the switch is missing or
// is the last argument. `arguments` includes the program path at index 0.
std::optional<PreviewRequest> previewRequest(const std::vector<std::string>& arguments);

inline constexpr int defaultProbeSeconds = 20;

// "--ax-probe [SECONDS]": the seconds when the next argument is a decimal integer (an optional
// sign, then digits only, within int's range), otherwise `defaultProbeSeconds`; nothing when the
// switch is missing. The value is not range-checked.
std::optional<int> probeSeconds(const std::vector<std::string>& arguments);

// "--set-service-url URL": the URL, empty to remove the stored one; nothing when the switch is
// missing or is the last argument.
std::optional<std::string> serviceURL(const std::vector<std::string>& arguments);

// What a start asks of the Clarivo that runs in this session (or of itself, when it is the first).
enum class InstanceRequest { showSettings, checkNow, quit };

struct InstanceSwitch {
    // "--settings", "--check-now" or "--quit"; nothing without one of them.
    std::optional<InstanceRequest> request;
    // More than one different request was given.
    bool conflicting = false;
};
InstanceSwitch instanceSwitch(const std::vector<std::string>& arguments);

// Whether any argument after the program path is one of `names`.
bool has(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> names);

// What "--help" prints.
std::string usage();

} // namespace clarivo::CommandLine
