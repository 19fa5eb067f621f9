#pragma once

#include <optional>
#include <string_view>

namespace clarivo {

// The one error type of every failure of the correction service.
class APIError {
public:
    enum class Kind {
        rateLimited,
        busy,
        server,
        invalidRequest,
        unauthorized,
        tooLong,
        timeout,
        upstream,
        offline,
        badResponse,
    };

    static APIError rateLimited(std::optional<int> retryAfter = std::nullopt);
    static APIError busy(std::optional<int> retryAfter = std::nullopt);
    // `status` 0 when there is no HTTP status to report.
    static APIError server(int status);
    static APIError invalidRequest() { return APIError(Kind::invalidRequest); }
    static APIError unauthorized() { return APIError(Kind::unauthorized); }
    static APIError tooLong() { return APIError(Kind::tooLong); }
    static APIError timeout() { return APIError(Kind::timeout); }
    static APIError upstream() { return APIError(Kind::upstream); }
    static APIError offline() { return APIError(Kind::offline); }
    static APIError badResponse() { return APIError(Kind::badResponse); }

    // The error of a failure answer: its status, and the retry-after value of its body if any.
    static APIError from(int status, std::optional<std::string_view> body);

    Kind kind() const { return kind_; }
    // The payload of `server`; 0 for every other case.
    int status() const { return status_; }
    // The payload of `rateLimited` and `busy`; absent for every other case.
    std::optional<int> retryAfter() const { return retryAfter_; }
    std::string_view messageKey() const;

    friend bool operator==(const APIError&, const APIError&) = default;

private:
    explicit APIError(Kind kind, std::optional<int> retryAfter = std::nullopt, int status = 0)
        : kind_(kind), retryAfter_(retryAfter), status_(status) {}

    Kind kind_;
    std::optional<int> retryAfter_;
    int status_;
};

} // namespace clarivo
