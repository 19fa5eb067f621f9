#pragma once

#include "core/JsonCoding.h"

#include <optional>
#include <string>

namespace clarivo {

// One individual correction in an answer.
struct Fix {
    std::string from;
    std::string to;
    std::string why;

    json::Json toJson() const;
    static std::optional<Fix> fromJson(const json::Json& value);

    friend bool operator==(const Fix&, const Fix&) = default;
};

} // namespace clarivo
