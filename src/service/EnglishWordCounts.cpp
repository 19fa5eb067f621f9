#include "service/EnglishWordCounts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>

namespace clarivo::service {
namespace {

// FNV-1a. Among some 100 000 keys two of 64 bits, or of the 40 a pair keeps, are as good as never
// the same.
constexpr std::uint64_t emptyHash = 14695981039346656037ull;

std::uint64_t hashOf(std::string_view text, std::uint64_t hash = emptyHash) {
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The hash of "first second", without joining them.
std::uint64_t pairHash(std::string_view first, std::string_view second) {
    return hashOf(second, hashOf(" ", hashOf(first)));
}

bool readNumber(std::string_view text, std::uint32_t& value) {
    std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && read.ec == std::errc{} && read.ptr == text.data() + text.size();
}

// A pair's key keeps the high bits of its hash above its count.
constexpr int countBits = 24;
constexpr std::uint64_t largestPairCount = (1u << countBits) - 1;

std::uint64_t pairKeyOf(std::uint64_t hash) {
    return hash >> countBits << countBits;
}

constexpr std::string_view totalLine = "# Words in all: ";

// Calls `use` with each line of the stream, from its start, and the line's number.
template <class Use> void forEachLine(std::istream& in, Use use) {
    in.clear();
    in.seekg(0);
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number)
        use(std::string_view(line), number);
}

bool isPairLine(std::string_view line) {
    return line.substr(0, line.find('\t')).find(' ') != std::string_view::npos;
}

} // namespace

// Read twice, to give the tables their size before they are filled: growing them would leave
// megabytes of freed memory behind in the service.
EnglishWordCounts::EnglishWordCounts(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    bool sourced = false;
    std::size_t pairLines = 0;
    std::size_t wordLines = 0;
    forEachLine(in, [&](std::string_view line, std::size_t) {
        sourced = sourced || line.starts_with("# Source:");
        std::uint32_t total = 0;
        if (line.starts_with(totalLine) && readNumber(line.substr(totalLine.size()), total))
            total_ = total;
        if (!line.empty() && !line.starts_with('#'))
            ++(isPairLine(line) ? pairLines : wordLines);
    });
    if (!sourced)
        throw std::runtime_error(file.string() + " names no source (a \"# Source:\" line)");
    if (total_ == 0)
        throw std::runtime_error(file.string() + " gives no number of words in all (a \"" +
                                 std::string(totalLine) + "\" line)");
    words_.reserve(wordLines);
    pairs_.reserve(pairLines);
    forEachLine(in, [&](std::string_view line, std::size_t number) {
        if (!line.empty() && !line.starts_with('#') && !readLine(line))
            throw std::runtime_error(file.string() + ":" + std::to_string(number) +
                                     ": expected a word, a tab, a count, a tab and a number of documents, "
                                     "or two words, a tab and a count");
    });
    std::sort(words_.begin(), words_.end(), [](const Counted& a, const Counted& b) { return a.key < b.key; });
    std::sort(pairs_.begin(), pairs_.end());
    std::sort(hyphenEndings_.begin(), hyphenEndings_.end());
    hyphenEndings_.shrink_to_fit();
}

bool EnglishWordCounts::readLine(std::string_view line) {
    std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string_view::npos)
        return false;
    std::string_view key = line.substr(0, tab);
    std::string_view rest = line.substr(tab + 1);
    std::size_t space = key.find(' ');
    std::uint32_t count = 0;
    if (space != std::string_view::npos) {
        if (space == 0 || space + 1 == key.size() || key.find(' ', space + 1) != std::string_view::npos ||
            !readNumber(rest, count))
            return false;
        pairs_.push_back(pairKeyOf(pairHash(key.substr(0, space), key.substr(space + 1))) |
                         std::min<std::uint64_t>(count, largestPairCount));
        return true;
    }
    std::size_t second = rest.find('\t');
    std::uint32_t documents = 0;
    if (second == std::string_view::npos || !readNumber(rest.substr(0, second), count) ||
        !readNumber(rest.substr(second + 1), documents))
        return false;
    words_.push_back(Counted{hashOf(key), count, documents});
    if (std::size_t hyphen = key.rfind('-'); hyphen != std::string_view::npos && hyphen > 0)
        hyphenEndings_.push_back(hashOf(key.substr(hyphen + 1)));
    return true;
}

const EnglishWordCounts::Counted* EnglishWordCounts::findWord(std::string_view word) const {
    std::uint64_t key = hashOf(word);
    auto found =
        std::lower_bound(words_.begin(), words_.end(), key,
                         [](const Counted& entry, std::uint64_t wanted) { return entry.key < wanted; });
    return found != words_.end() && found->key == key ? &*found : nullptr;
}

std::uint32_t EnglishWordCounts::count(std::string_view word) const {
    const Counted* found = findWord(word);
    return found ? found->count : 0;
}

std::uint32_t EnglishWordCounts::documents(std::string_view word) const {
    const Counted* found = findWord(word);
    return found ? found->documents : 0;
}

std::uint32_t EnglishWordCounts::pairCount(std::string_view first, std::string_view second) const {
    if (first.empty() || second.empty())
        return 0;
    std::uint64_t key = pairKeyOf(pairHash(first, second));
    auto found = std::lower_bound(pairs_.begin(), pairs_.end(), key);
    return found != pairs_.end() && pairKeyOf(*found) == key
               ? static_cast<std::uint32_t>(*found & largestPairCount)
               : 0;
}

std::uint32_t EnglishWordCounts::hyphenatedEndingIn(std::string_view part) const {
    auto [begin, end] = std::equal_range(hyphenEndings_.begin(), hyphenEndings_.end(), hashOf(part));
    return static_cast<std::uint32_t>(end - begin);
}

} // namespace clarivo::service
