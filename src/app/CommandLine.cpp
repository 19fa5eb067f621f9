#include "app/CommandLine.h"

#include <algorithm>

namespace clarivo::CommandLine {

std::optional<PreviewRequest> previewRequest(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::nullopt;
    const auto found = std::find(arguments.begin() + 1, arguments.end(), "--render-previews");
    if (found == arguments.end() || found + 1 == arguments.end())
        return std::nullopt;
    return PreviewRequest{*(found + 1), found + 2 != arguments.end() ? *(found + 2) : "en"};
}

} // namespace clarivo::CommandLine
