#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace clarivo {

// A small most-recently-used cache. The recency order is a plain sequence scanned on each hit,
// which is cheaper than linked structures at the sizes it is used for.
template <class Key, class Value, class Hash = std::hash<Key>> class LRUCache {
public:
    // `capacity` must be greater than 0.
    explicit LRUCache(std::size_t capacity) : capacity_(capacity) { assert(capacity > 0); }

    std::size_t capacity() const { return capacity_; }
    std::size_t count() const { return values_.size(); }

    // The value for the key, which becomes the most recently used; none leaves the order alone.
    std::optional<Value> get(const Key& key) {
        auto found = values_.find(key);
        if (found == values_.end())
            return std::nullopt;
        touch(key);
        return found->second;
    }

    // Stores the value as the most recently used; a new key past the capacity evicts the least
    // recently used one.
    void set(const Key& key, Value value) {
        bool inserted = values_.insert_or_assign(key, std::move(value)).second;
        if (!inserted) {
            touch(key);
            return;
        }
        order_.push_back(key);
        if (order_.size() > capacity_) {
            values_.erase(order_.front());
            order_.erase(order_.begin());
        }
    }

    void removeAll() {
        values_.clear();
        order_.clear();
    }

private:
    void touch(const Key& key) {
        auto found = std::find(order_.begin(), order_.end(), key);
        if (found != order_.end())
            std::rotate(found, found + 1, order_.end());
        else
            order_.push_back(key);
    }

    std::size_t capacity_;
    std::unordered_map<Key, Value, Hash> values_;
    // Least recently used first.
    std::vector<Key> order_;
};

} // namespace clarivo
