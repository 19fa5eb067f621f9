#include "service/TextRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace clarivo::service::rules {
namespace {} // namespace

std::optional<std::string> pronounI(std::string_view word) {
    if (word.empty() || word[0] != 'i')
        return std::nullopt;
    std::string_view rest = word.substr(1);
    for (std::string_view apostrophe : {"'", "\u2019"}) {
        if (!rest.starts_with(apostrophe))
            continue;
        std::string_view contraction = rest.substr(apostrophe.size());
        if (contraction == "m" || contraction == "ve" || contraction == "ll" || contraction == "d")
            return "I" + std::string(rest);
    }
    if (rest.empty())
        return "I";
    return std::nullopt;
}

std::vector<Range> doubledSpaces(std::string_view text) {
    std::vector<Range> runs;
    std::size_t position = 0;
    while ((position = text.find("  ", position)) != std::string_view::npos) {
        std::size_t end = text.find_first_not_of(' ', position);
        bool between = position > 0 && end != std::string_view::npos && text[position - 1] != '\n' &&
                       text[position - 1] != '\t' && text[end] != '\n' && text[end] != '\r' &&
                       text[end] != '\t';
        if (between)
            runs.push_back(Range{position, end});
        if (end == std::string_view::npos)
            break;
        position = end;
    }
    return runs;
}

} // namespace clarivo::service::rules
