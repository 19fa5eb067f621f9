#pragma once

#include <optional>
#include <string>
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

} // namespace clarivo::CommandLine
