#pragma once

#include "service/Clock.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace clarivo::service {

// Keeps slow clients from holding every connection. A connection is "waiting" from its start,
// and again from each answer, until its next request has arrived whole: one that waits longer
// than `requestTimeout` is closed, however often it sends a byte. A client address may hold
// `perClient` connections and all together `maxConnections - reserve`; a new connection past
// either bound closes the longest-waiting one (of that address, or of all), so a new client
// that sends its request at once is still served. Safe to call from several threads.
class ConnectionGuard {
public:
    struct Limits {
        std::size_t maxConnections = 4096;
        std::size_t reserve = 64;
        std::size_t perClient = 256;
        std::chrono::milliseconds requestTimeout{10000};
    };
    // Connections are known by their socket; `close` ends one (it runs under the guard's lock,
    // so the socket is still open: `closed` for it has not been called).
    using Close = std::function<void(int socket)>;

    ConnectionGuard(const Clock& clock, const Limits& limits, Close close);

    void opened(int socket, const std::string& client);
    void closed(int socket);
    // The request has arrived whole; the connection waits no more until its answer is sent.
    void requestArrived(int socket);
    void answered(int socket);
    // Closes the connections waiting longer than the time-out.
    void closeOverdue();

    std::size_t open() const;

private:
    struct Connection {
        std::string client;
        bool waiting = true;
        SteadyTime since;
        bool closing = false;
    };

    // The longest-waiting connection not yet closing, of `client` or of anyone when empty.
    void closeLongestWaiting(const std::string& client);
    void close(int socket, Connection& connection);

    const Clock& clock_;
    Limits limits_;
    Close close_;
    mutable std::mutex mutex_;
    std::unordered_map<int, Connection> connections_;
    // Connections not yet closing, in all and per address.
    std::size_t live_ = 0;
    std::unordered_map<std::string, std::size_t> perClient_;
};

} // namespace clarivo::service
