#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace clarivo::service {

// How often each English word, and each pair of neighbouring words, is written in the prose of
// the documentation Debian ships and in the examples quoted in WordNet's glosses, and in how many
// of the documentation's documents each word occurs (data/english-words.tsv, made by
// scripts/english-word-counts). Keys are kept as sorted hashes
// to keep the counts small in memory. Read-only after construction, so safe from several threads.
class EnglishWordCounts {
public:
    static constexpr std::string_view countsFile = "english-words.tsv";

    // No counts: every word unseen.
    EnglishWordCounts() = default;
    // Throws std::runtime_error naming the file, and the line, when it is missing or malformed.
    explicit EnglishWordCounts(const std::filesystem::path& file);

    // Of the lower-case word; 0 for one not counted.
    std::uint32_t count(std::string_view word) const;
    std::uint32_t documents(std::string_view word) const;
    // Of `first` written just before `second`, both lower case.
    std::uint32_t pairCount(std::string_view first, std::string_view second) const;
    // Of the counted hyphenated words whose last part is the lower-case `part` ("unix-like" for
    // "like").
    std::uint32_t hyphenatedEndingIn(std::string_view part) const;
    // Words in all in the counted prose.
    std::uint64_t total() const { return total_; }

private:
    struct Counted {
        std::uint64_t key;
        std::uint32_t count;
        std::uint32_t documents;
    };

    const Counted* findWord(std::string_view word) const;
    // False for a line of neither form.
    bool readLine(std::string_view line);

    std::vector<Counted> words_;
    // Sorted: the high 40 bits of each pair's hash, its count in the low 24.
    std::vector<std::uint64_t> pairs_;
    // Sorted, a hash for each hyphenated word's last part.
    std::vector<std::uint64_t> hyphenEndings_;
    std::uint64_t total_ = 0;
};

} // namespace clarivo::service
