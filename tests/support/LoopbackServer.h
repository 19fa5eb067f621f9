#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace clarivo::testing_support {

// A small HTTP/1.1 server on 127.0.0.1 at a port the system chooses, answering every request
// with one scripted reply on its own thread. Keeps connections alive. The destructor stops the
// thread and closes every socket.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Accepts the request and never answers it.
        bool silent = false;
        // Sends the body without a length and closes the connection after it.
        bool unannouncedLength = false;
    };

    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The value of the header (name compared without regard to case), or nullptr.
        const std::string* header(std::string_view name) const;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;

    // `location`, when not empty, is sent as the "Location" header.
    void setReply(Reply reply, std::string location = {});
    std::vector<Request> requests() const;
    std::size_t connectionsAccepted() const;
    std::size_t connectionsClosedByClient() const;

    // Waits in real time until the server has received `count` requests in all.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // Waits in real time until clients have closed `count` connections in all.
    bool waitForClosedConnections(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Connection;

    void serve();
    bool readFrom(Connection& connection);
    void answerComplete(Connection& connection);
    bool writeTo(Connection& connection);

    int listener_ = -1;
    int wake_ = -1;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Reply reply_;
    std::string location_;
    std::vector<Request> requests_;
    std::size_t accepted_ = 0;
    std::size_t closedByClient_ = 0;

    std::thread thread_;
};

} // namespace clarivo::testing_support
