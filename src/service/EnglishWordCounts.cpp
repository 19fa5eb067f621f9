#include "service/EnglishWordCounts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace clarivo::service {
namespace {

// FNV-1a: with some 100 000 keys a collision of 64-bit hashes is as good as impossible.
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

template <class Entry> void sortByKey(std::vector<Entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    entries.shrink_to_fit();
}

template <class Entry> const Entry* findKey(const std::vector<Entry>& entries, std::uint64_t key) {
    auto found =
        std::lower_bound(entries.begin(), entries.end(), key,
                         [](const Entry& entry, std::uint64_t wanted) { return entry.key < wanted; });
    return found != entries.end() && found->key == key ? &*found : nullptr;
}

constexpr std::string_view totalLine = "# Words in all: ";

} // namespace

// The file is read whole and cut into lines in place: it has some 80 000 of them, and the
// service reads it before it answers.
EnglishWordCounts::EnglishWordCounts(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bool sourced = false;
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string_view line = std::string_view(text).substr(begin, end - begin);
        begin = end + 1;
        ++number;
        sourced = sourced || line.starts_with("# Source:");
        std::uint32_t total = 0;
        if (line.starts_with(totalLine) && readNumber(line.substr(totalLine.size()), total))
            total_ = total;
        if (line.empty() || line.starts_with('#'))
            continue;
        if (!readLine(line))
            throw std::runtime_error(file.string() + ":" + std::to_string(number) +
                                     ": expected a word, a tab, a count, a tab and a number of documents, "
                                     "or two words, a tab and a count");
    }
    if (!sourced)
        throw std::runtime_error(file.string() + " names no source (a \"# Source:\" line)");
    if (total_ == 0)
        throw std::runtime_error(file.string() + " gives no number of words in all (a \"" +
                                 std::string(totalLine) + "\" line)");
    sortByKey(words_);
    sortByKey(pairs_);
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
        pairs_.push_back(Pair{pairHash(key.substr(0, space), key.substr(space + 1)), count});
        return true;
    }
    std::size_t second = rest.find('\t');
    std::uint32_t documents = 0;
    if (second == std::string_view::npos || !readNumber(rest.substr(0, second), count) ||
        !readNumber(rest.substr(second + 1), documents))
        return false;
    words_.push_back(Counted{hashOf(key), count, documents});
    return true;
}

const EnglishWordCounts::Counted* EnglishWordCounts::findWord(std::string_view word) const {
    return findKey(words_, hashOf(word));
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
    const Pair* found = findKey(pairs_, pairHash(first, second));
    return found ? found->count : 0;
}

} // namespace clarivo::service
