#include "support/InMemoryStore.h"

namespace clarivo::testing_support {

template <class T> std::optional<T> InMemoryStore::valueOf(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    const T* value = std::get_if<T>(&found->second);
    return value ? std::optional<T>(*value) : std::nullopt;
}

std::optional<bool> InMemoryStore::boolValue(std::string_view key) const {
    return valueOf<bool>(key);
}

std::optional<std::string> InMemoryStore::stringValue(std::string_view key) const {
    return valueOf<std::string>(key);
}

std::optional<std::string> InMemoryStore::bytesValue(std::string_view key) const {
    std::optional<Bytes> bytes = valueOf<Bytes>(key);
    return bytes ? std::optional<std::string>(bytes->data) : std::nullopt;
}

void InMemoryStore::store(std::string_view key, Value value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    ++writes_;
}

void InMemoryStore::setBool(std::string_view key, bool value) {
    store(key, value);
}

void InMemoryStore::setString(std::string_view key, std::string_view value) {
    store(key, std::string(value));
}

void InMemoryStore::setBytes(std::string_view key, std::string_view bytes) {
    store(key, Bytes{std::string(bytes)});
}

void InMemoryStore::remove(std::string_view key) {
    if (auto found = values_.find(key); found != values_.end())
        values_.erase(found);
    ++writes_;
}

} // namespace clarivo::testing_support
