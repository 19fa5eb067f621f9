#pragma once

#include "service/CorrectionService.h"

#include <chrono>
#include <memory>
#include <string>

struct MHD_Daemon;

namespace clarivo::service {

// The service over HTTP, with libmicrohttpd's event loop on a few threads: connections that
// are idle or slow cost no correction thread; complete requests go to the service, whose
// answers come back from its own threads.
class HttpServer {
public:
    struct Settings {
        std::string listenAddress = "127.0.0.1";
        int port = 0;
        unsigned ioThreads = 2;
        std::chrono::seconds idleTimeout{30};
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

private:
    HttpServer(MHD_Daemon* daemon, int port);

    MHD_Daemon* daemon_;
    int port_;
};

} // namespace clarivo::service
