#pragma once

#include <optional>
#include <string>

namespace clarivo::service {

// What the router needs of an HTTP request; the server fills it from the connection.
struct HttpRequest {
    std::string method;
    std::string path;
    std::optional<std::string> clientHeader;  // "X-Clarivo-Client"
    std::optional<std::string> installHeader; // "X-Clarivo-Install"
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    // Also sent as the "Retry-After" header.
    std::optional<int> retryAfter;

    friend bool operator==(const HttpResponse&, const HttpResponse&) = default;
};

} // namespace clarivo::service
