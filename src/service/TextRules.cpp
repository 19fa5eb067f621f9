#include "service/TextRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace clarivo::service::rules {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Sorted by the regular-looking form.
constexpr std::array irregularPasts = std::to_array<Pair>({
    {"becomed", "became"},
    {"begined", "began"},
    {"bited", "bit"},
    {"blowed", "blew"},
    {"breaked", "broke"},
    {"bringed", "brought"},
    {"builded", "built"},
    {"buyed", "bought"},
    {"catched", "caught"},
    {"choosed", "chose"},
    {"comed", "came"},
    {"drawed", "drew"},
    {"drinked", "drank"},
    {"drived", "drove"},
    {"eated", "ate"},
    {"falled", "fell"},
    {"feeled", "felt"},
    {"fighted", "fought"},
    {"finded", "found"},
    {"flyed", "flew"},
    {"forgeted", "forgot"},
    {"forgetted", "forgot"},
    {"freezed", "froze"},
    {"getted", "got"},
    {"gived", "gave"},
    {"goed", "went"},
    {"growed", "grew"},
    {"haved", "had"},
    {"heared", "heard"},
    {"holded", "held"},
    {"keeped", "kept"},
    {"knowed", "knew"},
    {"leaved", "left"},
    {"losed", "lost"},
    {"maked", "made"},
    {"meeted", "met"},
    {"payed", "paid"},
    {"runned", "ran"},
    {"sayed", "said"},
    {"selled", "sold"},
    {"sended", "sent"},
    {"shaked", "shook"},
    {"sitted", "sat"},
    {"sleeped", "slept"},
    {"speaked", "spoke"},
    {"spended", "spent"},
    {"standed", "stood"},
    {"stealed", "stole"},
    {"swimmed", "swam"},
    {"taked", "took"},
    {"teached", "taught"},
    {"telled", "told"},
    {"thinked", "thought"},
    {"throwed", "threw"},
    {"understanded", "understood"},
    {"weared", "wore"},
    {"winned", "won"},
    {"writed", "wrote"},
});

} // namespace

std::optional<std::string_view> irregularPast(std::string_view word) {
    static_assert(std::is_sorted(irregularPasts.begin(), irregularPasts.end()));
    auto found = std::lower_bound(irregularPasts.begin(), irregularPasts.end(), word,
                                  [](const Pair& entry, std::string_view key) { return entry.first < key; });
    if (found == irregularPasts.end() || found->first != word)
        return std::nullopt;
    return found->second;
}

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
