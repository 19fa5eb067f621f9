#include "core/APIClient.h"

#include "core/JsonCoding.h"
#include "core/Unicode.h"
#include "core/WebAddress.h"

#include <utility>

namespace clarivo {
namespace {

#ifdef __APPLE__
constexpr std::string_view platformName = "macos";
#else
constexpr std::string_view platformName = "linux";
#endif

CallResult<HTTPResponse> toCallResult(TransportResult result) {
    if (auto* response = std::get_if<HTTPResponse>(&result))
        return std::move(*response);
    if (auto* error = std::get_if<APIError>(&result))
        return *error;
    switch (std::get<TransportError>(result).kind) {
    case TransportError::Kind::cancelled:
        return Cancelled{};
    case TransportError::Kind::timedOut:
        return APIError::timeout();
    case TransportError::Kind::noConnection:
        return APIError::offline();
    case TransportError::Kind::other:
        break;
    }
    return APIError::server(0);
}

// The record of a successful answer, or the error of a failure answer.
template <class Record> CallResult<Record> decodeAnswer(const HTTPResponse& response) {
    if (response.status < 200 || response.status > 299)
        return APIError::from(response.status, response.body);
    if (std::optional<Record> record = json::decode<Record>(response.body))
        return std::move(*record);
    return APIError::badResponse();
}

// Carries every outcome but a response on unchanged.
template <class Record> CallResult<Record> passOn(CallResult<HTTPResponse>&& outcome) {
    return std::visit(
        [](auto&& value) -> CallResult<Record> {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, HTTPResponse>)
                return decodeAnswer<Record>(value);
            else
                return std::move(value);
        },
        std::move(outcome));
}

} // namespace

APIClient::APIClient(MainLoop& loop, std::string baseURL, std::string appVersion, std::string installID,
                     std::shared_ptr<HTTPTransport> transport, double timeout)
    : loop_(&loop), baseURL_(std::move(baseURL)), appVersion_(std::move(appVersion)),
      installID_(std::move(installID)), transport_(std::move(transport)), timeout_(timeout),
      refusesBaseURL_(!isPrivateBaseURL(baseURL_)) {}

std::string APIClient::clientHeader() const {
    return std::string(platformName) + "/" + appVersion_;
}

void APIClient::applyHeaders(HTTPRequest& request) const {
    request.setHeader("X-Clarivo-Client", clientHeader());
    request.setHeader("X-Clarivo-Install", installID_);
    request.setHeader("Accept", "application/json");
    request.timeout = timeout_;
}

std::string APIClient::url(std::string_view path) const {
    if (baseURL_.ends_with('/'))
        return baseURL_ + std::string(path);
    return baseURL_ + "/" + std::string(path);
}

HTTPRequest APIClient::makeCorrectRequest(const CorrectRequest& request) const {
    HTTPRequest http;
    http.url = url("correct/text");
    http.method = "POST";
    applyHeaders(http);
    http.setHeader("Content-Type", "application/json");
    http.body = json::encode(request);
    return http;
}

HTTPRequest APIClient::makeConfigRequest() const {
    HTTPRequest http;
    http.url = url("config");
    http.method = "GET";
    applyHeaders(http);
    return http;
}

void APIClient::correct(const CorrectRequest& request, CancellationToken token,
                        Completion<CorrectResponse> done) const {
    if (unicode::graphemeCount(request.text, maxChars) > maxChars) {
        loop_->post([done = std::move(done)] { done(APIError::tooLong()); });
        return;
    }
    call(makeCorrectRequest(request), std::move(token), std::move(done));
}

void APIClient::config(CancellationToken token, Completion<RemoteConfig> done) const {
    call(makeConfigRequest(), std::move(token), std::move(done));
}

template <class Record>
void APIClient::call(HTTPRequest request, CancellationToken token, Completion<Record> done) const {
    perform(std::move(request), std::move(token), [done = std::move(done)](CallResult<HTTPResponse> outcome) {
        done(passOn<Record>(std::move(outcome)));
    });
}

void APIClient::perform(HTTPRequest request, CancellationToken token, Completion<HTTPResponse> done) const {
    if (refusesBaseURL_) {
        loop_->post([done = std::move(done)] { done(APIError::server(0)); });
        return;
    }
    transport_->send(std::move(request), std::move(token), [done = std::move(done)](TransportResult result) {
        done(toCallResult(std::move(result)));
    });
}

bool APIClient::isPrivateBaseURL(std::string_view baseURL) {
    return WebAddress::isHttps(baseURL) || WebAddress::isLoopback(baseURL);
}

} // namespace clarivo
