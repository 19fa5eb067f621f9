#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// A sorted set of words from a rule table.
class WordSet {
public:
    WordSet() = default;
    explicit WordSet(std::vector<std::string> words);
    bool contains(std::string_view word) const;
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
};

// A rule table that is missing or cannot be read as one.
class RuleTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The word lists behind the offline backend's rules, read from the text files in one directory
// (the service's data directory). Each file names its source in a "# Source:" line and holds rows
// "NAME<TAB>words separated by spaces"; a name may come back on several rows.
class RuleTables {
public:
    // Reads every file the rules need; throws RuleTableError naming the file (and line) at fault.
    explicit RuleTables(const std::filesystem::path& directory);

    // The words of the named set; throws RuleTableError when the file has no such set.
    WordSet set(std::string_view file, std::string_view name) const;
    // The rows of a file as name and words, in file order.
    const std::vector<std::pair<std::string, std::vector<std::string>>>& rows(std::string_view file) const;

private:
    void read(const std::filesystem::path& directory, std::string_view file);

    std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>, std::less<>> files_;
};

} // namespace clarivo::service
