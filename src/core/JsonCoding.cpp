#include "core/JsonCoding.h"

#include <charconv>

namespace clarivo::json {
namespace {

bool startsNumber(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}

bool inNumber(char c) {
    return startsNumber(c) || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The text with every number out of a double's range ("1e999", 5,000 digits) written as null,
// or none when there is no such number.
std::optional<std::string> hugeNumbersAsNull(std::string_view bytes) {
    std::string rewritten;
    rewritten.reserve(bytes.size());
    bool changed = false;
    bool inString = false;
    for (std::size_t index = 0; index < bytes.size();) {
        char c = bytes[index];
        if (inString || !startsNumber(c)) {
            if (c == '"')
                inString = !inString;
            rewritten += c;
            if (inString && c == '\\' && index + 1 < bytes.size())
                rewritten += bytes[++index];
            ++index;
            continue;
        }
        std::size_t end = index;
        while (end < bytes.size() && inNumber(bytes[end]))
            ++end;
        std::string_view number = bytes.substr(index, end - index);
        double value = 0;
        bool huge = std::from_chars(number.data(), number.data() + number.size(), value).ec ==
                    std::errc::result_out_of_range;
        rewritten += huge ? std::string_view("null") : number;
        changed = changed || huge;
        index = end;
    }
    if (!changed)
        return std::nullopt;
    return rewritten;
}

Json parseOrDiscard(std::string_view bytes) {
    return Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
}

} // namespace

// A number out of a double's range reads as null rather than failing the whole text: records
// ignore keys they do not know, whatever those hold, and none of them needs such a number.
std::optional<Json> parse(std::string_view bytes) {
    Json parsed = parseOrDiscard(bytes);
    if (parsed.is_discarded())
        if (std::optional<std::string> rewritten = hugeNumbersAsNull(bytes))
            parsed = parseOrDiscard(*rewritten);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

bool read(const Json& value, std::string& out) {
    if (!value.is_string())
        return false;
    out = value.get_ref<const std::string&>();
    return true;
}

bool read(const Json& value, int& out) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(number);
        return true;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(number);
        return true;
    }
    return false;
}

} // namespace clarivo::json
