#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace clarivo {

// An immutable message table: (key, text) pairs in their fixed order, looked up by key.
class MessageTable {
public:
    using Entry = std::pair<std::string_view, std::string>;

    explicit MessageTable(std::vector<Entry> entries);

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // The text of the key, or nullptr when the table does not hold it.
    const std::string* find(std::string_view key) const;

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

} // namespace clarivo
