#include "core/CorrectRequest.h"

namespace clarivo {

std::string CorrectRequest::cacheKey() const {
    std::string_view tonePart = rawValue(tone);
    std::string key;
    key.reserve(tonePart.size() + targetLanguage.size() + explainLanguage.size() + text.size() + 3);
    key.append(tonePart).append("|").append(targetLanguage).append("|").append(explainLanguage);
    key.append("|").append(text);
    return key;
}

json::Json CorrectRequest::toJson() const {
    return json::Json{{"text", text},
                      {"targetLanguage", targetLanguage},
                      {"explainLanguage", explainLanguage},
                      {"tone", rawValue(tone)}};
}

std::optional<CorrectRequest> CorrectRequest::fromJson(const json::Json& value) {
    CorrectRequest request;
    std::string tone;
    if (!json::readRequired(value, "text", request.text) ||
        !json::readRequired(value, "targetLanguage", request.targetLanguage) ||
        !json::readRequired(value, "explainLanguage", request.explainLanguage) ||
        !json::readRequired(value, "tone", tone))
        return std::nullopt;
    std::optional<Tone> parsedTone = toneFromRaw(tone);
    if (!parsedTone)
        return std::nullopt;
    request.tone = *parsedTone;
    return request;
}

} // namespace clarivo
