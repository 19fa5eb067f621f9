#include "e2e/support/CountingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace clarivo::e2e {
namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool writeAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = send(socket, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t contentLength(const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    return static_cast<std::size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

} // namespace

struct CountingProxy::Connection {
    int client = -1;
    int backend = -1;
    // The client's bytes not yet taken apart: a request head, or how much body is left to skip.
    std::string head;
    std::size_t bodyLeft = 0;

    ~Connection() {
        close(client);
        close(backend);
    }
};

std::unique_ptr<CountingProxy> CountingProxy::start(std::uint16_t port, std::uint16_t backendPort,
                                                    std::string& error) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = loopback(port);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        if (listener >= 0)
            close(listener);
        return nullptr;
    }
    return std::unique_ptr<CountingProxy>(new CountingProxy(listener, backendPort));
}

CountingProxy::CountingProxy(int listener, std::uint16_t backendPort)
    : listener_(listener), backendPort_(backendPort), acceptor_([this] { acceptLoop(); }) {}

CountingProxy::~CountingProxy() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (const std::shared_ptr<Connection>& connection : connections_) {
            shutdown(connection->client, SHUT_RDWR);
            shutdown(connection->backend, SHUT_RDWR);
        }
    }
    for (std::thread& thread : threads_)
        thread.join();
    close(listener_);
}

void CountingProxy::acceptLoop() {
    while (!stopping_) {
        int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto connection = std::make_shared<Connection>();
        connection->client = client;
        connection->backend = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in backend = loopback(backendPort_);
        if (connect(connection->backend, reinterpret_cast<sockaddr*>(&backend), sizeof backend) != 0)
            continue; // the client sees its connection closed, as with a service that went away
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        connections_.push_back(connection);
        threads_.emplace_back([this, connection] { forward(connection, true); });
        threads_.emplace_back([this, connection] { forward(connection, false); });
    }
}

void CountingProxy::forward(const std::shared_ptr<Connection>& connection, bool fromClient) {
    int from = fromClient ? connection->client : connection->backend;
    int to = fromClient ? connection->backend : connection->client;
    char buffer[16384];
    while (true) {
        ssize_t count = recv(from, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        if (fromClient) {
            {
                std::lock_guard lock(mutex_);
                sent_.append(buffer, static_cast<std::size_t>(count));
            }
            noteBytes(*connection, buffer, static_cast<std::size_t>(count));
        }
        if (!writeAll(to, buffer, static_cast<std::size_t>(count)))
            break;
    }
    shutdown(to, SHUT_WR);
}

void CountingProxy::noteBytes(Connection& connection, const char* data, std::size_t size) {
    while (size > 0) {
        if (connection.bodyLeft > 0) {
            std::size_t skipped = std::min(size, connection.bodyLeft);
            connection.bodyLeft -= skipped;
            data += skipped;
            size -= skipped;
            continue;
        }
        connection.head.append(data, size);
        size = 0;
        std::size_t end = connection.head.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        std::string head = connection.head.substr(0, end + 2);
        std::string rest = connection.head.substr(end + 4);
        connection.head.clear();
        std::string line = head.substr(0, head.find("\r\n"));
        // "POST /v1/correct/text HTTP/1.1" is noted without its version.
        line = line.substr(0, line.rfind(' '));
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(line);
        }
        connection.bodyLeft = contentLength(head);
        noteBytes(connection, rest.data(), rest.size());
    }
}

std::vector<std::string> CountingProxy::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t CountingProxy::count(const std::string& requestLine) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(requests_.begin(), requests_.end(), requestLine));
}

bool CountingProxy::received(const std::string& bytes) const {
    std::lock_guard lock(mutex_);
    return sent_.find(bytes) != std::string::npos;
}

std::uint16_t freeLoopbackPort() {
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

} // namespace clarivo::e2e
