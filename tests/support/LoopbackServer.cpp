#include "support/LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace clarivo::testing_support {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The request head (request line and headers) without its blank line.
LoopbackServer::Request parseHead(std::string_view head) {
    LoopbackServer::Request request;
    std::size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    std::size_t firstSpace = requestLine.find(' ');
    std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    while (lineEnd != std::string_view::npos) {
        head.remove_prefix(lineEnd + 2);
        lineEnd = head.find("\r\n");
        std::string_view line = head.substr(0, lineEnd);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return request;
}

std::string responseFor(const LoopbackServer::Reply& reply, const std::string& location) {
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
    response += "Content-Type: application/json\r\n";
    if (!location.empty())
        response += "Location: " + location + "\r\n";
    if (reply.unannouncedLength)
        response += "Connection: close\r\n\r\n";
    else
        response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    return response + reply.body;
}

void fail(const char* what) {
    throw std::runtime_error(std::string("loopback server: ") + what);
}

} // namespace

struct LoopbackServer::Connection {
    int socket = -1;
    std::string input;
    std::string output;
    bool silent = false;
    bool closeAfterOutput = false;
};

const std::string* LoopbackServer::Request::header(std::string_view name) const {
    auto found = std::find_if(headers.begin(), headers.end(),
                              [&](const auto& header) { return sameName(header.first, name); });
    return found != headers.end() ? &found->second : nullptr;
}

LoopbackServer::LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        fail("bind");
    }
    port_ = ntohs(address.sin_port);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
        ::close(listener_);
        fail("eventfd");
    }
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
    ::close(wake_);
    ::close(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::setReply(Reply reply, std::string location) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
    location_ = std::move(location);
}

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackServer::connectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::size_t LoopbackServer::connectionsClosedByClient() const {
    std::lock_guard lock(mutex_);
    return closedByClient_;
}

bool LoopbackServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool LoopbackServer::waitForClosedConnections(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return closedByClient_ >= count; });
}

void LoopbackServer::serve() {
    std::vector<std::unique_ptr<Connection>> connections;
    while (true) {
        std::vector<pollfd> watched{{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& connection : connections) {
            short events = connection->output.empty() ? POLLIN : static_cast<short>(POLLIN | POLLOUT);
            watched.push_back({connection->socket, events, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        if (watched[0].revents != 0)
            break;
        std::size_t polled = connections.size();
        if (watched[1].revents & POLLIN) {
            int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (accepted >= 0) {
                connections.push_back(
                    std::make_unique<Connection>(Connection{accepted, {}, {}, false, false}));
                std::lock_guard lock(mutex_);
                ++accepted_;
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Connection& connection = *connections[i];
            short revents = watched[i + 2].revents;
            bool open = true;
            if (revents & (POLLIN | POLLHUP | POLLERR))
                open = readFrom(connection);
            if (open && (revents & POLLOUT))
                open = writeTo(connection);
            if (!open) {
                ::close(connection.socket);
                connection.socket = -1;
            }
        }
        std::erase_if(connections, [](const auto& connection) { return connection->socket < 0; });
    }
    for (const auto& connection : connections)
        ::close(connection->socket);
}

// Whether the connection stays open.
bool LoopbackServer::readFrom(Connection& connection) {
    char buffer[65536];
    ssize_t received = ::recv(connection.socket, buffer, sizeof buffer, 0);
    if (received < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (received <= 0) {
        std::lock_guard lock(mutex_);
        ++closedByClient_;
        changed_.notify_all();
        return false;
    }
    if (connection.silent)
        return true;
    connection.input.append(buffer, static_cast<std::size_t>(received));
    answerComplete(connection);
    return writeTo(connection);
}

// Answers every complete request in the input.
void LoopbackServer::answerComplete(Connection& connection) {
    while (!connection.silent && !connection.closeAfterOutput) {
        std::size_t headEnd = connection.input.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return;
        Request request = parseHead(std::string_view(connection.input).substr(0, headEnd));
        const std::string* lengthHeader = request.header("Content-Length");
        std::size_t length = lengthHeader ? std::strtoul(lengthHeader->c_str(), nullptr, 10) : 0;
        if (connection.input.size() < headEnd + 4 + length)
            return;
        request.body = connection.input.substr(headEnd + 4, length);
        connection.input.erase(0, headEnd + 4 + length);

        Reply reply;
        std::string location;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
            reply = reply_;
            location = location_;
            changed_.notify_all();
        }
        connection.silent = reply.silent;
        if (!reply.silent) {
            connection.output += responseFor(reply, location);
            connection.closeAfterOutput = reply.unannouncedLength;
        }
    }
}

// Whether the connection stays open.
bool LoopbackServer::writeTo(Connection& connection) {
    while (!connection.output.empty()) {
        ssize_t sent =
            ::send(connection.socket, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EINTR;
        connection.output.erase(0, static_cast<std::size_t>(sent));
    }
    return !connection.closeAfterOutput;
}

} // namespace clarivo::testing_support
