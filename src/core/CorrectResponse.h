#pragma once

#include "core/Alternative.h"
#include "core/Fix.h"
#include "core/JsonCoding.h"
#include "core/ResultStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace clarivo {

// The answer of a check call. Decoding needs only `status`; every other key may be absent or
// null, but a malformed fix or alternative fails the whole answer.
struct CorrectResponse {
    ResultStatus status = ResultStatus::unchanged;
    std::string suggestion;
    std::string explanation;
    std::optional<std::string> detectedLanguage;
    std::optional<std::string> targetLanguage;
    std::vector<Fix> fixes;
    std::vector<Alternative> alternatives;

    json::Json toJson() const;
    static std::optional<CorrectResponse> fromJson(const json::Json& value);

    friend bool operator==(const CorrectResponse&, const CorrectResponse&) = default;
};

} // namespace clarivo
