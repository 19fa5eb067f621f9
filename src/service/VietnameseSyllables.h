#pragma once

#include "service/SpellChecker.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace clarivo::service {

// The syllables of Vietnamese, from the dictionary's word list, and how often each one and each
// pair of neighbours is written (data/vi-syllables.tsv). Tells a word that no Vietnamese syllable
// is spelled like (a command, a code, a foreign word) and ranks the syllables a slip may stand for.
// Read-only after construction, so safe from several threads.
class VietnameseSyllables {
public:
    static constexpr std::string_view countsFile = "vi-syllables.tsv";

    // An absent word list leaves no syllables (Vietnamese is then not served). Throws
    // std::runtime_error naming the file, and the line, when the counts are missing or malformed.
    VietnameseSyllables(const std::filesystem::path& wordList, const std::filesystem::path& counts);

    // Whether some syllable has the word's letters, marks aside ("duoc" for "được"), for each
    // part of a hyphenated word. False for "dh", "baz", "main", "debhelper".
    bool couldBeSyllable(std::string_view word) const;

    // Whether a syllable with the word's letters, marks aside, is often written beside the
    // neighbours: "nut" between "Bấm" and "này" stands for "nút", not the English word.
    bool fitsBetween(std::string_view word, std::string_view previous, std::string_view next) const;

    // The syllable most likely meant by a word the dictionary does not know, among those with
    // the same letters: the same tone mark placed on the right vowel ("laị" for "lại") first,
    // then another or a forgotten tone ("môt" for "một"), then other marks ("dưói" for "dưới"),
    // and for a word typed without any mark, any marks ("toi" for "tôi"), then the syllables one
    // letter away ("địng" for "định");
    // within each, the one most often written beside `previous` and `next`, then the most
    // common. In the word's own case; none when no syllable has its letters.
    std::optional<Suggestion> suggest(std::string_view word, std::string_view previous,
                                      std::string_view next) const;

private:
    // Lower case, in the dictionary's placement of the tone mark, as the counts write it.
    std::string asCounted(std::string_view word) const;
    double commonness(const std::string& syllable, const std::string& previous,
                      const std::string& next) const;
    unsigned count(const std::string& key) const;

    std::unordered_set<std::string> syllables_;
    std::unordered_map<std::string, std::vector<std::string>> byToneless_;
    std::unordered_map<std::string, std::vector<std::string>> byLetters_;
    // Letters of the longest syllable: a longer word is no slip of one letter away from any.
    std::size_t longestLetters_ = 0;
    // Single syllables and pairs ("lưu trữ").
    std::unordered_map<std::string, unsigned> counts_;
};

} // namespace clarivo::service
