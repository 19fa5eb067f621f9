#pragma once

#include "core/APIError.h"
#include "core/Cancellation.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace clarivo {

struct HTTPRequest {
    std::string url;
    std::string method = "GET";
    // In the order they are sent; names are unique, compared without regard to case.
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds for the whole exchange.
    double timeout = 60;
    std::optional<std::string> body;

    // Replaces a header of the same name, or adds it.
    void setHeader(std::string_view name, std::string_view value);
    // The value of the header, or nullptr.
    const std::string* header(std::string_view name) const;

    friend bool operator==(const HTTPRequest&, const HTTPRequest&) = default;
};

struct HTTPResponse {
    int status = 0;
    std::string body;
    friend bool operator==(const HTTPResponse&, const HTTPResponse&) = default;
};

// A request that got no answer, sorted into the categories the client tells apart.
struct TransportError {
    enum class Kind {
        cancelled,
        timedOut,
        // No route to the service: the name did not resolve, the connection failed or broke.
        noConnection,
        other,
    };
    Kind kind = Kind::other;
    std::string detail;
    friend bool operator==(const TransportError&, const TransportError&) = default;
};

// An answer with its status (any status), a failure to get one, or an answer that is no HTTP
// answer at all (`badResponse`).
using TransportResult = std::variant<HTTPResponse, TransportError, APIError>;

// Sends HTTP requests. Each send completes exactly once, on the main loop; cancelling the token
// ends the request at once and completes it with `cancelled`. Concurrent sends are allowed.
class HTTPTransport {
public:
    using Done = std::function<void(TransportResult)>;

    virtual ~HTTPTransport() = default;
    virtual void send(HTTPRequest request, CancellationToken token, Done done) = 0;
};

} // namespace clarivo
