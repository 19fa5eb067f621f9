#pragma once

#include "core/CallResult.h"
#include "core/Cancellation.h"
#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/HTTPTransport.h"
#include "core/MainLoop.h"
#include "core/RemoteConfig.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace clarivo {

// The calls of the correction service. Immutable and freely copied; every call completes once on
// the main loop with its record, an APIError, or a cancellation.
class APIClient {
public:
    // The bundled local service.
    static constexpr std::string_view defaultBaseURL = "http://127.0.0.1:8427/v1/";
    // The longest text, in user-perceived characters, that the service accepts.
    static constexpr std::size_t maxChars = 1000;

    // `loop` must outlive the client and every call it makes. `timeout` is in seconds.
    APIClient(MainLoop& loop, std::string baseURL, std::string appVersion, std::string installID,
              std::shared_ptr<HTTPTransport> transport, double timeout);

    const std::string& baseURL() const { return baseURL_; }
    const std::string& appVersion() const { return appVersion_; }
    const std::string& installID() const { return installID_; }
    double timeout() const { return timeout_; }

    // The platform and the version, "linux/1.4.2".
    std::string clientHeader() const;
    void applyHeaders(HTTPRequest& request) const;
    HTTPRequest makeCorrectRequest(const CorrectRequest& request) const;
    HTTPRequest makeConfigRequest() const;

    // Fails with `tooLong`, sending nothing, for a text over `maxChars` characters.
    void correct(const CorrectRequest& request, CancellationToken token,
                 Completion<CorrectResponse> done) const;
    void config(CancellationToken token, Completion<RemoteConfig> done) const;

    // Whether the client may send user text to `baseURL`: https anywhere, plain http only to a
    // loopback address (127.0.0.0/8, ::1, localhost). Anything else would cross a network in clear.
    static bool isPrivateBaseURL(std::string_view baseURL);

private:
    template <class Record>
    void call(HTTPRequest request, CancellationToken token, Completion<Record> done) const;
    void perform(HTTPRequest request, CancellationToken token, Completion<HTTPResponse> done) const;
    std::string url(std::string_view path) const;

    MainLoop* loop_;
    std::string baseURL_;
    std::string appVersion_;
    std::string installID_;
    std::shared_ptr<HTTPTransport> transport_;
    double timeout_;
    bool refusesBaseURL_;
};

} // namespace clarivo
