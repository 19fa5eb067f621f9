#include "service/VietnameseTones.h"

#include "service/TextCase.h"

#include <array>
#include <utility>

namespace clarivo::service::vietnamese {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The final clusters, older placement first.
constexpr std::array placements = std::to_array<Pair>({
    {"òa", "oà"},
    {"óa", "oá"},
    {"ỏa", "oả"},
    {"õa", "oã"},
    {"ọa", "oạ"},
    {"òe", "oè"},
    {"óe", "oé"},
    {"ỏe", "oẻ"},
    {"õe", "oẽ"},
    {"ọe", "oẹ"},
    {"ùy", "uỳ"},
    {"úy", "uý"},
    {"ủy", "uỷ"},
    {"ũy", "uỹ"},
    {"ụy", "uỵ"},
});

} // namespace

std::string otherTonePlacement(std::string_view syllable) {
    for (const auto& [older, newer] : placements) {
        for (auto [from, to] : {Pair{older, newer}, Pair{newer, older}}) {
            // "qu" is one consonant: in "quý" the mark sits on the only vowel either way.
            if (syllable.ends_with(from) && !syllable.substr(0, syllable.size() - from.size()).ends_with("q"))
                return std::string(syllable.substr(0, syllable.size() - from.size())) + std::string(to);
        }
    }
    return std::string(syllable);
}

bool hasVietnameseMarks(std::string_view word) {
    // Every letter beyond ASCII in a Vietnamese syllable is a marked one.
    return textcase::baseLetters(word) != textcase::lower(word);
}

} // namespace clarivo::service::vietnamese
