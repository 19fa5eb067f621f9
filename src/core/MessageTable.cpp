#include "core/MessageTable.h"

namespace clarivo {

MessageTable::MessageTable(std::vector<Entry> entries) : entries_(std::move(entries)) {
    index_.reserve(entries_.size());
    for (std::size_t position = 0; position < entries_.size(); ++position)
        index_.emplace(entries_[position].first, position);
}

const std::string* MessageTable::find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
}

} // namespace clarivo
