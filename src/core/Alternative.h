#pragma once

#include "core/JsonCoding.h"

#include <optional>
#include <string>

namespace clarivo {

// Another way to phrase the text, with an optional note on when to use it.
struct Alternative {
    std::string text;
    std::optional<std::string> note;

    json::Json toJson() const;
    static std::optional<Alternative> fromJson(const json::Json& value);

    friend bool operator==(const Alternative&, const Alternative&) = default;
};

} // namespace clarivo
