#include "service/HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <microhttpd.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace clarivo::service {
namespace {

// Beyond the limit a body is read and dropped, up to this much, so the client still gets its
// 413; a client that keeps sending after that loses the connection.
constexpr std::size_t discardLimit = 1024 * 1024;

const std::string loopback = "127.0.0.1";

// How often the guard looks for requests that are overdue.
constexpr std::chrono::milliseconds sweepEvery{250};
// Connections beyond which a new one closes the longest-waiting one, so that it gets served.
constexpr unsigned reservedConnections = 64;

} // namespace

struct HttpServer::Context {
    CorrectionService& service;
    SteadyClock clock;
    ConnectionGuard guard;

    Context(CorrectionService& served, const ConnectionGuard::Limits& limits)
        : service(served), guard(clock, limits, [](int socket) {
              // The socket stays open (no other connection can take its number) until the
              // server sees it end and closes it.
              shutdown(socket, SHUT_RDWR);
          }) {}
};

namespace {

int socketOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    return info ? info->connect_fd : -1;
}

std::string clientOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char text[INET6_ADDRSTRLEN] = "";
    if (!info || !info->client_addr)
        return text;
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// One request on one connection, from its headers to its answer.
struct Exchange {
    HttpRequest request;
    std::size_t discarded = 0;
    bool dispatched = false;
    std::mutex mutex;
    std::optional<HttpResponse> ready;
    bool suspended = false;
};

std::optional<std::string> header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::size_t> declaredLength(MHD_Connection* connection) {
    std::optional<std::string> value = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!value)
        return std::nullopt;
    std::size_t length = 0;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    if (error != std::errc() || end != value->data() + value->size())
        return std::nullopt;
    return length;
}

MHD_Result send(MHD_Connection* connection, const HttpResponse& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
    if (answer.retryAfter)
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER,
                                std::to_string(*answer.retryAfter).c_str());
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result begin(HttpServer::Context& context, MHD_Connection* connection, const char* url,
                 const char* method, void** state) {
    CorrectionService& service = context.service;
    auto exchange = std::make_unique<Exchange>();
    exchange->request.method = method;
    exchange->request.path = url;
    exchange->request.clientHeader = header(connection, "X-Clarivo-Client");
    exchange->request.installHeader = header(connection, "X-Clarivo-Install");
    std::optional<HttpResponse> early = service.screen(exchange->request);
    if (!early) {
        std::optional<std::size_t> length = declaredLength(connection);
        if (length && *length > service.maxBodyBytes())
            early = service.bodyTooLarge();
    }
    *state = exchange.release();
    if (!early)
        return MHD_YES;
    context.guard.requestArrived(socketOf(connection));
    return send(connection, *early);
}

MHD_Result receive(CorrectionService& service, Exchange& exchange, const char* data, std::size_t size) {
    std::string& body = exchange.request.body;
    if (exchange.discarded == 0 && body.size() + size <= service.maxBodyBytes()) {
        body.append(data, size);
        return MHD_YES;
    }
    exchange.discarded += size;
    body.clear();
    return exchange.discarded > discardLimit ? MHD_NO : MHD_YES;
}

// The body is complete: answer at once, or suspend the connection until the service answers.
MHD_Result finish(HttpServer::Context& context, MHD_Connection* connection, Exchange& exchange) {
    CorrectionService& service = context.service;
    std::unique_lock lock(exchange.mutex);
    if (exchange.ready)
        return send(connection, *exchange.ready);
    if (exchange.dispatched)
        return MHD_YES;
    exchange.dispatched = true;
    context.guard.requestArrived(socketOf(connection));
    if (exchange.discarded > 0)
        return send(connection, service.bodyTooLarge());
    lock.unlock();
    service.process(std::move(exchange.request), [&exchange, connection](HttpResponse answer) {
        std::lock_guard answered(exchange.mutex);
        exchange.ready = std::move(answer);
        if (exchange.suspended) {
            exchange.suspended = false;
            MHD_resume_connection(connection);
        }
    });
    lock.lock();
    if (exchange.ready)
        return send(connection, *exchange.ready);
    exchange.suspended = true;
    MHD_suspend_connection(connection);
    return MHD_YES;
}

MHD_Result handle(void* context, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* uploadData, std::size_t* uploadSize, void** state) {
    auto& server = *static_cast<HttpServer::Context*>(context);
    if (!*state)
        return begin(server, connection, url, method, state);
    Exchange& exchange = *static_cast<Exchange*>(*state);
    if (*uploadSize > 0) {
        std::size_t size = *uploadSize;
        *uploadSize = 0;
        return receive(server.service, exchange, uploadData, size);
    }
    return finish(server, connection, exchange);
}

void completed(void* context, MHD_Connection* connection, void** state, MHD_RequestTerminationCode /*code*/) {
    static_cast<HttpServer::Context*>(context)->guard.answered(socketOf(connection));
    delete static_cast<Exchange*>(*state);
    *state = nullptr;
}

void connectionChanged(void* context, MHD_Connection* connection, void** /*socketState*/,
                       MHD_ConnectionNotificationCode change) {
    ConnectionGuard& guard = static_cast<HttpServer::Context*>(context)->guard;
    if (change == MHD_CONNECTION_NOTIFY_STARTED)
        guard.opened(socketOf(connection), clientOf(connection));
    else
        guard.closed(socketOf(connection));
}

} // namespace

HttpServer::HttpServer(std::unique_ptr<Context> context, MHD_Daemon* daemon, int port)
    : context_(std::move(context)), daemon_(daemon), port_(port), sweeper_([this] { sweep(); }) {}

std::unique_ptr<HttpServer> HttpServer::start(CorrectionService& service, const Settings& settings,
                                              std::string& error) {
    sockaddr_storage address{};
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    auto port = htons(static_cast<std::uint16_t>(settings.port));
    const std::string& host = settings.listenAddress == "localhost" ? loopback : settings.listenAddress;
    if (auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = port;
    } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
               inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = port;
        flags |= MHD_USE_IPv6;
    } else {
        error = "not a numeric IPv4 or IPv6 address: " + settings.listenAddress;
        return nullptr;
    }
    ConnectionGuard::Limits limits{settings.maxConnections, reservedConnections,
                                   settings.connectionsPerClient, settings.requestTimeout};
    auto context = std::make_unique<Context>(service, limits);
    MHD_Daemon* daemon = MHD_start_daemon(
        flags, static_cast<std::uint16_t>(settings.port), nullptr, nullptr, &handle, context.get(),
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned>(settings.ioThreads), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(settings.idleTimeout.count()), MHD_OPTION_CONNECTION_LIMIT,
        settings.maxConnections, MHD_OPTION_NOTIFY_COMPLETED, &completed, context.get(),
        MHD_OPTION_NOTIFY_CONNECTION, &connectionChanged, context.get(), MHD_OPTION_END);
    if (!daemon) {
        error = "cannot listen on " + settings.listenAddress + " port " + std::to_string(settings.port) +
                ": " + std::strerror(errno);
        return nullptr;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    int bound = info ? info->port : settings.port;
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(context), daemon, bound));
}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (sweeper_.joinable())
        sweeper_.join();
    if (!daemon_)
        return;
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

std::size_t HttpServer::connections() const {
    return context_->guard.open();
}

void HttpServer::sweep() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, sweepEvery, [this] { return stopping_; }))
        context_->guard.closeOverdue();
}

} // namespace clarivo::service
