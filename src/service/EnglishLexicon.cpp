#include "service/EnglishLexicon.h"

#include "service/Log.h"
#include "service/TextCase.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace clarivo::service {
namespace {

struct ListFamily {
    std::string_view prefix;
    std::uint8_t variant;
};

// scowl names its lists FAMILY-CATEGORY.LEVEL.
constexpr std::array<ListFamily, 7> families{{
    {"english", EnglishLexicon::common},
    {"american", EnglishLexicon::american},
    {"british", EnglishLexicon::british},
    {"british_z", EnglishLexicon::british},
    {"canadian", EnglishLexicon::canadian},
    {"australian", EnglishLexicon::australian},
    {"variant_1", EnglishLexicon::alternative},
}};
constexpr std::array<std::string_view, 5> categories{"words", "upper", "contractions", "proper-names",
                                                     "abbreviations"};
constexpr std::array<std::uint8_t, 8> levels{10, 20, 35, 40, 50, 55, 60, 70};
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz'";

void keepLowest(std::uint8_t& level, std::uint8_t candidate) {
    level = level == 0 ? candidate : std::min(level, candidate);
}

} // namespace

const std::filesystem::path EnglishLexicon::systemDirectory = "/usr/share/dict/scowl";

EnglishLexicon::EnglishLexicon(std::filesystem::path directory) : directory_(std::move(directory)) {}

void EnglishLexicon::load() {
    std::call_once(loaded_, [this] {
        for (const ListFamily& family : families) {
            for (std::string_view category : categories) {
                for (std::uint8_t level : levels) {
                    std::ifstream list(directory_ / (std::string(family.prefix) + "-" +
                                                     std::string(category) + "." + std::to_string(level)));
                    std::string word;
                    while (std::getline(list, word)) {
                        if (word.empty())
                            continue;
                        Entry& entry = words_[word];
                        keepLowest(entry.level, level);
                        entry.variants |= family.variant;
                        keepLowest(lowerLevels_[textcase::lower(word)], level);
                    }
                }
            }
        }
        log::line("loaded " + std::to_string(words_.size()) + " English words from " + directory_.string());
    });
}

std::optional<EnglishLexicon::Entry> EnglishLexicon::find(std::string_view word) {
    load();
    auto found = words_.find(std::string(word));
    if (found == words_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint8_t> EnglishLexicon::levelOf(std::string_view lowerWord) {
    load();
    auto found = lowerLevels_.find(std::string(lowerWord));
    if (found == lowerLevels_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> EnglishLexicon::oneEditAway(std::string_view word) {
    load();
    std::vector<std::string> found;
    auto keep = [&](std::string candidate) {
        if (candidate != word && lowerLevels_.contains(candidate) &&
            std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(std::move(candidate));
    };
    for (std::size_t at = 0; at <= word.size(); ++at) {
        std::string head(word.substr(0, at));
        std::string_view tail = word.substr(at);
        if (!tail.empty())
            keep(head + std::string(tail.substr(1)));
        if (tail.size() > 1)
            keep(head + tail[1] + tail[0] + std::string(tail.substr(2)));
        for (char letter : letters) {
            keep(head + letter + std::string(tail));
            if (!tail.empty() && tail[0] != letter)
                keep(head + letter + std::string(tail.substr(1)));
        }
    }
    return found;
}

} // namespace clarivo::service
