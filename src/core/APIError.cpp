#include "core/APIError.h"

#include "core/ErrorEnvelope.h"
#include "core/JsonCoding.h"

namespace clarivo {

APIError APIError::rateLimited(std::optional<int> retryAfter) {
    return APIError(Kind::rateLimited, retryAfter);
}

APIError APIError::busy(std::optional<int> retryAfter) {
    return APIError(Kind::busy, retryAfter);
}

APIError APIError::server(int status) {
    return APIError(Kind::server, std::nullopt, status);
}

APIError APIError::from(int status, std::optional<std::string_view> body) {
    std::optional<int> retryAfter;
    if (body) {
        if (std::optional<ErrorEnvelope> envelope = json::decode<ErrorEnvelope>(*body))
            retryAfter = envelope->retryAfter;
    }
    switch (status) {
    case 400:
        return invalidRequest();
    case 401:
        return unauthorized();
    case 413:
        return tooLong();
    case 429:
        return rateLimited(retryAfter);
    case 502:
        return upstream();
    case 503:
        return busy(retryAfter);
    case 504:
        return timeout();
    default:
        return server(status);
    }
}

std::string_view APIError::messageKey() const {
    switch (kind_) {
    case Kind::rateLimited:
        return "error.rateLimited";
    case Kind::busy:
        return "error.busy";
    case Kind::invalidRequest:
        return "error.invalid";
    case Kind::unauthorized:
        return "error.unauthorized";
    case Kind::tooLong:
        return "error.tooLong";
    case Kind::timeout:
        return "error.timeout";
    case Kind::offline:
        return "error.offline";
    case Kind::server:
    case Kind::upstream:
    case Kind::badResponse:
        break;
    }
    return "error.server";
}

} // namespace clarivo
