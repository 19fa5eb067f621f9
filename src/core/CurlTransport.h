#pragma once

#include "core/HTTPTransport.h"
#include "core/MainLoop.h"

#include <cstddef>
#include <memory>
#include <thread>

namespace clarivo {

// The production transport: libcurl's multi interface on one worker thread, which keeps the
// connections for reuse. Completions are posted to the main loop; everything else of this class
// belongs to the main thread.
class CurlTransport final : public HTTPTransport {
public:
    // A longer body is cut here: a success answer with it is `badResponse`, a failure answer
    // keeps its status.
    static constexpr std::size_t maxBodyBytes = 1024 * 1024;
    // A 307 or 308 is followed this often at most, and only where `followsRedirect` allows;
    // any other redirect is the status it was.
    static constexpr int maxRedirects = 3;

    // https anywhere, or plain http to loopback when the request was first sent to loopback.
    static bool followsRedirect(std::string_view originalURL, std::string_view target);

    // `loop` must outlive the transport.
    explicit CurlTransport(MainLoop& loop);
    // Ends the requests in flight as cancellations and joins the worker.
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void send(HTTPRequest request, CancellationToken token, Done done) override;

private:
    struct Shared;
    class Worker;

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

} // namespace clarivo
