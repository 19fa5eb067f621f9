#include "service/VietnameseSyllables.h"

#include "service/TextCase.h"
#include "service/VietnameseTones.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <tuple>

namespace clarivo::service {
namespace {

std::vector<std::string_view> hyphenParts(std::string_view word) {
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0;;) {
        std::size_t end = word.find('-', begin);
        parts.push_back(word.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos)
            return parts;
        begin = end + 1;
    }
}

std::ifstream openOrThrow(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return file;
}

// Unmarked letters one deletion, insertion, substitution or swap of neighbours away.
std::vector<std::string> oneEditAway(const std::string& letters) {
    constexpr std::string_view alphabet = "abcdeghiklmnopqrstuvxy";
    std::vector<std::string> edits;
    for (std::size_t at = 0; at <= letters.size(); ++at) {
        std::string head = letters.substr(0, at);
        if (at < letters.size()) {
            edits.push_back(head + letters.substr(at + 1));
            for (char letter : alphabet)
                if (letter != letters[at])
                    edits.push_back(head + letter + letters.substr(at + 1));
        }
        if (at + 1 < letters.size())
            edits.push_back(head + letters[at + 1] + letters[at] + letters.substr(at + 2));
        for (char letter : alphabet)
            edits.push_back(head + letter + letters.substr(at));
    }
    return edits;
}

} // namespace

VietnameseSyllables::VietnameseSyllables(const std::filesystem::path& wordList,
                                         const std::filesystem::path& counts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(wordList, error)) {
        std::ifstream words = openOrThrow(wordList);
        std::string line;
        std::getline(words, line); // the number of words
        while (std::getline(words, line)) {
            std::string syllable = textcase::lower(line.substr(0, line.find('/')));
            if (syllable.empty() || !syllables_.insert(syllable).second)
                continue;
            byToneless_[vietnamese::withoutTone(syllable)].push_back(syllable);
            std::string letters = textcase::baseLetters(syllable);
            longestLetters_ = std::max(longestLetters_, letters.size());
            byLetters_[letters].push_back(syllable);
        }
    }
    std::ifstream file = openOrThrow(counts);
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line.starts_with('#'))
            continue;
        std::size_t tab = line.find('\t');
        unsigned value = 0;
        const char* end = line.data() + line.size();
        std::from_chars_result read{nullptr, std::errc::invalid_argument};
        if (tab != 0 && tab != std::string::npos)
            read = std::from_chars(line.data() + tab + 1, end, value);
        if (read.ec != std::errc{} || read.ptr != end)
            throw std::runtime_error(counts.string() + ":" + std::to_string(number) +
                                     ": expected a syllable or two, a tab and a count");
        counts_[line.substr(0, tab)] = value;
    }
}

bool VietnameseSyllables::couldBeSyllable(std::string_view word) const {
    for (std::string_view part : hyphenParts(word))
        if (!byLetters_.contains(textcase::baseLetters(part)))
            return false;
    return true;
}

bool VietnameseSyllables::fitsBetween(std::string_view word, std::string_view previous,
                                      std::string_view next) const {
    // Pairs seen this often are no accident of the counts.
    constexpr unsigned oftenBeside = 3;
    auto found = byLetters_.find(textcase::baseLetters(word));
    if (found == byLetters_.end())
        return false;
    std::string before = asCounted(previous);
    std::string after = asCounted(next);
    return std::any_of(found->second.begin(), found->second.end(), [&](const std::string& syllable) {
        return (!before.empty() && count(before + " " + syllable) >= oftenBeside) ||
               (!after.empty() && count(syllable + " " + after) >= oftenBeside);
    });
}

std::string VietnameseSyllables::asCounted(std::string_view word) const {
    std::string lowered = textcase::lower(word);
    if (lowered.empty() || syllables_.contains(lowered))
        return lowered;
    return vietnamese::otherTonePlacement(lowered);
}

unsigned VietnameseSyllables::count(const std::string& key) const {
    auto found = counts_.find(key);
    return found == counts_.end() ? 0 : found->second;
}

// Neighbours weigh more than the syllable's own count: "trừ" is more common than "trữ", but not
// after "lưu".
double VietnameseSyllables::commonness(const std::string& syllable, const std::string& previous,
                                       const std::string& next) const {
    constexpr double neighbourWeight = 2.0;
    double beside = 0;
    if (!previous.empty())
        beside += std::log1p(count(previous + " " + syllable));
    if (!next.empty())
        beside += std::log1p(count(syllable + " " + next));
    return std::log1p(count(syllable)) + neighbourWeight * beside;
}

std::optional<Suggestion> VietnameseSyllables::suggest(std::string_view word, std::string_view previous,
                                                       std::string_view next) const {
    std::string typed = textcase::lower(word);
    std::string before = asCounted(previous);
    std::string after = asCounted(next);
    std::string toneless = vietnamese::withoutTone(typed);
    char32_t tone = vietnamese::toneOf(typed);
    // Lower is better: how far from the typed word, then how rarely written here.
    using Rank = std::tuple<int, double>;
    std::optional<std::pair<Rank, std::string>> best;
    auto consider = [&](const std::string& syllable, int distance) {
        if (syllable == typed)
            return;
        Rank rank{distance, -commonness(syllable, before, after)};
        if (!best || rank < best->first)
            best = std::pair{rank, syllable};
    };
    // A word typed without any mark says nothing of the marks meant ("toi" is "tôi" sooner than "tỏi").
    bool marked = vietnamese::hasVietnameseMarks(typed);
    if (auto found = byToneless_.find(toneless); marked && found != byToneless_.end())
        for (const std::string& syllable : found->second)
            consider(syllable, vietnamese::toneOf(syllable) == tone ? 0 : 1);
    if (!best)
        if (auto found = byLetters_.find(textcase::baseLetters(typed)); found != byLetters_.end())
            for (const std::string& syllable : found->second)
                consider(syllable, marked && vietnamese::toneOf(syllable) != tone ? 3 : 2);
    // A slip of one letter ("địng" for "định"), the tone kept where it can be.
    if (std::string typedLetters = textcase::baseLetters(typed);
        !best && typedLetters.size() <= longestLetters_ + 1)
        for (const std::string& letters : oneEditAway(typedLetters))
            if (auto found = byLetters_.find(letters); found != byLetters_.end())
                for (const std::string& syllable : found->second)
                    consider(syllable, vietnamese::toneOf(syllable) == tone ? 4 : 5);
    if (!best)
        return std::nullopt;
    // Costs on the scale of the other suggestions: a misplaced mark is certain, other marks a
    // slip, other letters a likely one.
    constexpr std::array costs{0.0, 0.5, 1.0, 1.0, 1.0, 1.2};
    return Suggestion{textcase::inCaseOf(best->second, word),
                      costs[static_cast<std::size_t>(std::get<0>(best->first))]};
}

} // namespace clarivo::service
