#include "service/RuleTables.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace clarivo::service {
namespace {

constexpr std::array<std::string_view, 10> tableFiles{
    "english-articles.tsv",     "english-agreement.tsv",    "english-confusables.tsv",
    "english-contractions.tsv", "english-common-words.tsv", "english-irregular-pasts.tsv",
    "english-terms.tsv",        "english-participles.tsv",  "repetitions.tsv",
    "english-chat.tsv",
};

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

} // namespace

WordSet::WordSet(std::vector<std::string> words) : words_(std::move(words)) {
    std::sort(words_.begin(), words_.end());
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
}

bool WordSet::contains(std::string_view word) const {
    return std::binary_search(words_.begin(), words_.end(), word);
}

RuleTables::RuleTables(const std::filesystem::path& directory) {
    for (std::string_view file : tableFiles)
        read(directory, file);
}

void RuleTables::read(const std::filesystem::path& directory, std::string_view file) {
    std::filesystem::path path = directory / file;
    std::ifstream in(path);
    if (!in)
        throw RuleTableError("cannot read the rule table " + path.string());
    auto& rows = files_[std::string(file)];
    bool sourced = false;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (line.starts_with("# Source:"))
            sourced = true;
        if (line.empty() || line.starts_with('#'))
            continue;
        std::size_t tab = line.find('\t');
        std::vector<std::string> words = tab == std::string::npos
                                             ? std::vector<std::string>{}
                                             : splitWords(std::string_view(line).substr(tab + 1));
        if (tab == 0 || words.empty())
            throw RuleTableError(path.string() + ":" + std::to_string(number) +
                                 ": expected a name, a tab and words separated by spaces");
        rows.emplace_back(line.substr(0, tab), std::move(words));
    }
    if (!sourced)
        throw RuleTableError(path.string() + " names no source (a \"# Source:\" line)");
}

const std::vector<std::pair<std::string, std::vector<std::string>>>&
RuleTables::rows(std::string_view file) const {
    auto found = files_.find(file);
    if (found == files_.end())
        throw RuleTableError("no rule table " + std::string(file));
    return found->second;
}

WordSet RuleTables::set(std::string_view file, std::string_view name) const {
    std::vector<std::string> words;
    bool named = false;
    for (const auto& [rowName, rowWords] : rows(file)) {
        if (rowName != name)
            continue;
        named = true;
        words.insert(words.end(), rowWords.begin(), rowWords.end());
    }
    if (!named)
        throw RuleTableError("the rule table " + std::string(file) + " has no set " + std::string(name));
    return WordSet(std::move(words));
}

} // namespace clarivo::service
