#pragma once

#include "core/JsonCoding.h"
#include "core/Tone.h"

#include <optional>
#include <string>

namespace clarivo {

// The body of a check call.
struct CorrectRequest {
    std::string text;
    std::string targetLanguage;
    std::string explainLanguage;
    Tone tone = Tone::natural;

    // tone|target|explain|text, unescaped: the engine's cache and duplicate key.
    std::string cacheKey() const;

    json::Json toJson() const;
    static std::optional<CorrectRequest> fromJson(const json::Json& value);

    friend bool operator==(const CorrectRequest&, const CorrectRequest&) = default;
};

} // namespace clarivo
