#pragma once

#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The JSON rules that every wire record follows: a required key that is absent, null or of the
// wrong type fails the whole decoding; an optional key that is absent or null is absent and is
// left out when encoding; unknown keys are ignored; output is compact. Nothing here throws.
namespace clarivo::json {

using Json = nlohmann::json;

template <class T>
concept Decodable = requires(const Json& value) {
    { T::fromJson(value) } -> std::same_as<std::optional<T>>;
};

template <class T>
concept Encodable = requires(const T& record) {
    { record.toJson() } -> std::same_as<Json>;
};

// Parses bytes; fails (never throws) on bytes that are not UTF-8 JSON.
std::optional<Json> parse(std::string_view bytes);

// Compact text; ill-formed UTF-8 inside strings is written as U+FFFD.
std::string dump(const Json& value);

// The member's value, or nullptr when the key is absent or null (or `object` is no object).
const Json* member(const Json& object, std::string_view key);

bool read(const Json& value, std::string& out);
bool read(const Json& value, int& out);

template <Decodable T> bool read(const Json& value, T& out) {
    std::optional<T> decoded = T::fromJson(value);
    if (!decoded)
        return false;
    out = std::move(*decoded);
    return true;
}

template <class T> bool read(const Json& value, std::vector<T>& out) {
    if (!value.is_array())
        return false;
    std::vector<T> elements;
    elements.reserve(value.size());
    for (const Json& element : value) {
        T decoded{};
        if (!read(element, decoded))
            return false;
        elements.push_back(std::move(decoded));
    }
    out = std::move(elements);
    return true;
}

template <class T> bool readRequired(const Json& object, std::string_view key, T& out) {
    const Json* value = member(object, key);
    return value && read(*value, out);
}

template <class T> bool readOptional(const Json& object, std::string_view key, std::optional<T>& out) {
    const Json* value = member(object, key);
    if (!value) {
        out.reset();
        return true;
    }
    T decoded{};
    if (!read(*value, decoded))
        return false;
    out = std::move(decoded);
    return true;
}

// Lenient field: absent or null gives the type's empty value.
template <class T> bool readOrEmpty(const Json& object, std::string_view key, T& out) {
    const Json* value = member(object, key);
    if (!value) {
        out = T{};
        return true;
    }
    return read(*value, out);
}

template <class T> void writeOptional(Json& object, const char* key, const std::optional<T>& value) {
    if (value)
        object[key] = *value;
}

template <Encodable T> Json toJsonArray(const std::vector<T>& records) {
    Json array = Json::array();
    for (const T& record : records)
        array.push_back(record.toJson());
    return array;
}

template <Decodable T> std::optional<T> decode(std::string_view bytes) {
    std::optional<Json> parsed = parse(bytes);
    if (!parsed)
        return std::nullopt;
    return T::fromJson(*parsed);
}

template <Encodable T> std::string encode(const T& record) {
    return dump(record.toJson());
}

} // namespace clarivo::json
