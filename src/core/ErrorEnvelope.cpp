#include "core/ErrorEnvelope.h"

namespace clarivo {

json::Json ErrorEnvelope::toJson() const {
    json::Json error = json::Json::object();
    json::writeOptional(error, "code", code);
    json::writeOptional(error, "retryAfter", retryAfter);
    return json::Json{{"error", error}};
}

std::optional<ErrorEnvelope> ErrorEnvelope::fromJson(const json::Json& value) {
    const json::Json* error = json::member(value, "error");
    if (!error || !error->is_object())
        return std::nullopt;
    ErrorEnvelope envelope;
    if (!json::readOptional(*error, "code", envelope.code) ||
        !json::readOptional(*error, "retryAfter", envelope.retryAfter))
        return std::nullopt;
    return envelope;
}

} // namespace clarivo
