#pragma once

#include "core/JsonCoding.h"

#include <optional>
#include <string>

namespace clarivo {

// The body of a failure answer: {"error":{"code":"…","retryAfter":N}}.
struct ErrorEnvelope {
    std::optional<std::string> code;
    std::optional<int> retryAfter;

    json::Json toJson() const;
    static std::optional<ErrorEnvelope> fromJson(const json::Json& value);

    friend bool operator==(const ErrorEnvelope&, const ErrorEnvelope&) = default;
};

} // namespace clarivo
