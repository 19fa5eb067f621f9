#include "core/CorrectResponse.h"

namespace clarivo {

json::Json CorrectResponse::toJson() const {
    json::Json object{{"status", rawValue(status)},
                      {"suggestion", suggestion},
                      {"explanation", explanation},
                      {"fixes", json::toJsonArray(fixes)},
                      {"alternatives", json::toJsonArray(alternatives)}};
    json::writeOptional(object, "detectedLanguage", detectedLanguage);
    json::writeOptional(object, "targetLanguage", targetLanguage);
    return object;
}

std::optional<CorrectResponse> CorrectResponse::fromJson(const json::Json& value) {
    std::string status;
    if (!json::readRequired(value, "status", status))
        return std::nullopt;
    std::optional<ResultStatus> parsedStatus = resultStatusFromRaw(status);
    if (!parsedStatus)
        return std::nullopt;

    CorrectResponse response;
    response.status = *parsedStatus;
    if (!json::readOrEmpty(value, "suggestion", response.suggestion) ||
        !json::readOrEmpty(value, "explanation", response.explanation) ||
        !json::readOptional(value, "detectedLanguage", response.detectedLanguage) ||
        !json::readOptional(value, "targetLanguage", response.targetLanguage) ||
        !json::readOrEmpty(value, "fixes", response.fixes) ||
        !json::readOrEmpty(value, "alternatives", response.alternatives))
        return std::nullopt;
    return response;
}

} // namespace clarivo
