#pragma once

#include "core/KeyValueStore.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace clarivo::testing_support {

// A key-value store in memory that keeps the kind of every value, counts writes and records
// what it was asked to keep aside.
class InMemoryStore final : public KeyValueStore {
public:
    struct Bytes {
        std::string data;
        friend bool operator==(const Bytes&, const Bytes&) = default;
    };
    using Value = std::variant<bool, std::string, Bytes>;

    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<std::string> stringValue(std::string_view key) const override;
    std::optional<std::string> bytesValue(std::string_view key) const override;
    bool contains(std::string_view key) const override { return values_.find(key) != values_.end(); }

    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void setBytes(std::string_view key, std::string_view bytes) override;
    void remove(std::string_view key) override;
    void keepUnreadable(std::string_view key) override { keptAside_.emplace_back(key); }
    bool saves() const override { return saves_; }

    // From now on the store reports that its writes no longer reach the disk.
    void stopSaving() { saves_ = false; }
    // The keys whose unreadable values were to be kept aside, in order.
    const std::vector<std::string>& keptAside() const { return keptAside_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // Every set and remove since construction.
    std::size_t writes() const { return writes_; }

private:
    template <class T> std::optional<T> valueOf(std::string_view key) const;
    void store(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::size_t writes_ = 0;
    std::vector<std::string> keptAside_;
    bool saves_ = true;
};

} // namespace clarivo::testing_support
