#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace clarivo {

// The per-user key-value store that settings, the installation identifier and the panel's
// position persist in. Reads never fail: a missing key, or a value of another kind, is absent.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<bool> boolValue(std::string_view key) const = 0;
    virtual std::optional<std::string> stringValue(std::string_view key) const = 0;
    virtual std::optional<std::string> bytesValue(std::string_view key) const = 0;
    // Whether `key` holds a value of any kind.
    virtual bool contains(std::string_view key) const = 0;

    virtual void setBool(std::string_view key, bool value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void setBytes(std::string_view key, std::string_view bytes) = 0;
    virtual void remove(std::string_view key) = 0;

    // The value stored under `key` exists but could not be read: what the store holds is kept
    // aside before anything overwrites it. Nothing to do where no value can be lost that way.
    virtual void keepUnreadable(std::string_view key) { (void)key; }
    // False while the last write has failed to reach the store (the values still hold for this run).
    virtual bool saves() const { return true; }
};

} // namespace clarivo
