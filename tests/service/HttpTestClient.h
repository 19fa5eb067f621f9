#pragma once

#include <optional>
#include <string>
#include <vector>

namespace clarivo::testing_support {

struct HttpReply {
    long status = 0;
    std::string body;
    std::optional<std::string> retryAfter; // the "Retry-After" header
};

inline const std::vector<std::string> clientHeaders{
    "X-Clarivo-Client: linux/1.0.0", "X-Clarivo-Install: 3f0c1d2e-0000-4000-8000-000000000001"};

// One blocking HTTP request to 127.0.0.1:`port` with libcurl.
HttpReply httpRequest(int port, const std::string& method, const std::string& path,
                      const std::optional<std::string>& body,
                      const std::vector<std::string>& headers = clientHeaders);

inline HttpReply postCheck(int port, const std::string& body,
                           const std::vector<std::string>& headers = clientHeaders) {
    return httpRequest(port, "POST", "/v1/correct/text", body, headers);
}

// The body of a check of `text`.
std::string checkBody(const std::string& text, const std::string& target = "en",
                      const std::string& explain = "en", const std::string& tone = "natural");

} // namespace clarivo::testing_support
