#pragma once

#include "core/KeyValueStore.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace clarivo::testing_support {

// A key-value store in memory that keeps the kind of every value and counts writes.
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

    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void setBytes(std::string_view key, std::string_view bytes) override;
    void remove(std::string_view key) override;

    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // Every set and remove since construction.
    std::size_t writes() const { return writes_; }

private:
    template <class T> std::optional<T> valueOf(std::string_view key) const;
    void store(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::size_t writes_ = 0;
};

} // namespace clarivo::testing_support
