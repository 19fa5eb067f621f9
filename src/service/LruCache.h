#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace clarivo::service {

// What an entry costs beyond its key: the bytes it owns outside its own object.
inline std::size_t heldBytes(bool) {
    return 0;
}
inline std::size_t heldBytes(const std::string& value) {
    return value.capacity();
}
template <class Value> std::size_t heldBytes(const std::optional<Value>& value) {
    return value ? heldBytes(*value) : 0;
}

// A map bounded by the bytes its entries take (keys, values and bookkeeping), that forgets the
// least recently used entry first. An entry larger than the whole budget is not kept. Safe to
// share between threads.
template <class Value> class LruCache {
public:
    // Bookkeeping of one entry: its list node and its index slot.
    static constexpr std::size_t entryOverhead = 96;

    explicit LruCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

    std::optional<Value> find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->value;
    }

    void insert(const std::string& key, Value value) {
        // The key is stored twice: in the list and in the index.
        std::size_t cost =
            2 * (sizeof(std::string) + key.size()) + sizeof(Value) + heldBytes(value) + entryOverhead;
        std::lock_guard lock(mutex_);
        if (auto found = index_.find(key); found != index_.end())
            erase(found->second);
        if (cost > maxBytes_)
            return;
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        bytes_ += cost;
        while (bytes_ > maxBytes_)
            erase(std::prev(order_.end()));
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return index_.size();
    }

    std::size_t bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    using Position = typename std::list<Entry>::iterator;

    void erase(Position position) {
        bytes_ -= position->cost;
        index_.erase(position->key);
        order_.erase(position);
    }

    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    mutable std::mutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<std::string, Position> index_;
};

} // namespace clarivo::service
