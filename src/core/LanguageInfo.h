#pragma once

#include "core/JsonCoding.h"

#include <cstddef>
#include <optional>
#include <string>

namespace clarivo {

// One language that the service offers.
struct LanguageInfo {
    std::string code;
    std::string name;
    std::optional<std::string> nativeName;
    std::optional<std::string> viName;
    std::optional<std::string> bcp47;

    json::Json toJson() const;
    static std::optional<LanguageInfo> fromJson(const json::Json& value);

    friend bool operator==(const LanguageInfo&, const LanguageInfo&) = default;
};

} // namespace clarivo

template <> struct std::hash<clarivo::LanguageInfo> {
    std::size_t operator()(const clarivo::LanguageInfo& language) const noexcept;
};
