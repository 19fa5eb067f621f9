#pragma once

#include "service/ConnectionGuard.h"
#include "service/CorrectionService.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Daemon;

namespace clarivo::service {

// The service over HTTP, with libmicrohttpd's event loop on a few threads: connections that
// are idle or slow cost no correction thread; complete requests go to the service, whose
// answers come back from its own threads. A guard closes connections whose request does not
// arrive in time, and makes room for new clients when slow ones hold too many.
class HttpServer {
public:
    struct Settings {
        std::string listenAddress = "127.0.0.1";
        int port = 0;
        unsigned ioThreads = 2;
        std::chrono::seconds idleTimeout{30};
        std::chrono::seconds requestTimeout{10};
        unsigned maxConnections = 4096;
        unsigned connectionsPerClient = 256;
    };

    // Nullptr, with `error` set, when the address is invalid or the port cannot be bound.
    static std::unique_ptr<HttpServer> start(CorrectionService& service, const Settings& settings,
                                             std::string& error);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The bound port (the system's choice when asked for port 0).
    int port() const { return port_; }
    // Closes every connection. Stop the service first, so that no request is left waiting
    // for an answer; until then, new checks are answered busy.
    void stop();

    // The connections open and not being closed.
    std::size_t connections() const;

    struct Context;

private:
    HttpServer(std::unique_ptr<Context> context, MHD_Daemon* daemon, int port);
    void sweep();

    std::unique_ptr<Context> context_;
    MHD_Daemon* daemon_;
    int port_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread sweeper_;
};

} // namespace clarivo::service
