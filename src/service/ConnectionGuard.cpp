#include "service/ConnectionGuard.h"

namespace clarivo::service {

ConnectionGuard::ConnectionGuard(const Clock& clock, const Limits& limits, Close close)
    : clock_(clock), limits_(limits), close_(std::move(close)) {}

void ConnectionGuard::opened(int socket, const std::string& client) {
    std::lock_guard lock(mutex_);
    connections_[socket] = Connection{client, true, clock_.now(), false};
    ++live_;
    std::size_t fromClient = ++perClient_[client];
    if (fromClient > limits_.perClient)
        closeLongestWaiting(client);
    std::size_t shared = limits_.maxConnections - std::min(limits_.reserve, limits_.maxConnections);
    if (live_ > shared)
        closeLongestWaiting({});
}

void ConnectionGuard::closed(int socket) {
    std::lock_guard lock(mutex_);
    auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    if (!found->second.closing) {
        --live_;
        if (--perClient_[found->second.client] == 0)
            perClient_.erase(found->second.client);
    }
    connections_.erase(found);
}

void ConnectionGuard::requestArrived(int socket) {
    std::lock_guard lock(mutex_);
    if (auto found = connections_.find(socket); found != connections_.end())
        found->second.waiting = false;
}

void ConnectionGuard::answered(int socket) {
    std::lock_guard lock(mutex_);
    if (auto found = connections_.find(socket); found != connections_.end()) {
        found->second.waiting = true;
        found->second.since = clock_.now();
    }
}

void ConnectionGuard::closeOverdue() {
    std::lock_guard lock(mutex_);
    SteadyTime now = clock_.now();
    for (auto& [socket, connection] : connections_)
        if (connection.waiting && !connection.closing && now - connection.since >= limits_.requestTimeout)
            close(socket, connection);
}

std::size_t ConnectionGuard::open() const {
    std::lock_guard lock(mutex_);
    return live_;
}

void ConnectionGuard::closeLongestWaiting(const std::string& client) {
    auto longest = connections_.end();
    for (auto entry = connections_.begin(); entry != connections_.end(); ++entry) {
        const Connection& connection = entry->second;
        if (!connection.waiting || connection.closing || (!client.empty() && connection.client != client))
            continue;
        if (longest == connections_.end() || connection.since < longest->second.since)
            longest = entry;
    }
    if (longest != connections_.end())
        close(longest->first, longest->second);
}

void ConnectionGuard::close(int socket, Connection& connection) {
    connection.closing = true;
    --live_;
    if (--perClient_[connection.client] == 0)
        perClient_.erase(connection.client);
    close_(socket);
}

} // namespace clarivo::service
