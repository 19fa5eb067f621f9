#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clarivo::e2e {

// A TCP forwarder on 127.0.0.1 that passes every connection on to a backend port and notes the
// request line ("POST /v1/correct/text") of every HTTP request that goes through, keep-alive
// connections included: what a service received, counted from outside it.
class CountingProxy {
public:
    // Empty `error` on success.
    static std::unique_ptr<CountingProxy> start(std::uint16_t port, std::uint16_t backendPort,
                                                std::string& error);
    ~CountingProxy();
    CountingProxy(const CountingProxy&) = delete;
    CountingProxy& operator=(const CountingProxy&) = delete;

    std::vector<std::string> requests() const;
    // How many requests had this method and path.
    std::size_t count(const std::string& requestLine) const;
    // Whether any client sent these bytes, in a request line, a header or a body.
    bool received(const std::string& bytes) const;

private:
    struct Connection;

    CountingProxy(int listener, std::uint16_t backendPort);
    void acceptLoop();
    void forward(const std::shared_ptr<Connection>& connection, bool fromClient);
    void noteBytes(Connection& connection, const char* data, std::size_t size);

    int listener_;
    std::uint16_t backendPort_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    // Everything the clients sent, in the order it arrived on each connection.
    std::string sent_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t freeLoopbackPort();

} // namespace clarivo::e2e
