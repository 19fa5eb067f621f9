#include "FakeChatServer.h"

#include "core/JsonCoding.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <stdexcept>

namespace clarivo::testing_support {
namespace {

MHD_Result handle(void* context, MHD_Connection* connection, const char* url, const char* /*method*/,
                  const char* /*version*/, const char* data, std::size_t* size, void** state) {
    auto* server = static_cast<FakeChatServer*>(context);
    if (!*state) {
        *state = new std::string;
        return MHD_YES;
    }
    auto* body = static_cast<std::string*>(*state);
    if (*size > 0) {
        body->append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    const char* authorization = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Authorization");
    auto [status, reply] =
        server->take(url, *body, authorization ? std::optional<std::string>(authorization) : std::nullopt);
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.size(), reply.data(), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", "application/json");
    MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
    MHD_destroy_response(response);
    return queued;
}

void completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<std::string*>(*state);
    *state = nullptr;
}

} // namespace

FakeChatServer::FakeChatServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    daemon_ =
        MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr,
                         &handle, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
                         MHD_OPTION_NOTIFY_COMPLETED, &completed, nullptr, MHD_OPTION_END);
    if (!daemon_)
        throw std::runtime_error("cannot start the fake chat server");
    port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
}

FakeChatServer::~FakeChatServer() {
    release();
    MHD_stop_daemon(daemon_);
}

void FakeChatServer::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void FakeChatServer::answerWithContent(const std::string& content) {
    json::Json completion{
        {"id", "chatcmpl-1"},
        {"object", "chat.completion"},
        {"choices",
         json::Json::array({json::Json{{"index", 0},
                                       {"message", json::Json{{"role", "assistant"}, {"content", content}}},
                                       {"finish_reason", "stop"}}})},
    };
    answer(200, json::dump(completion));
}

void FakeChatServer::hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void FakeChatServer::release() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    released_.notify_all();
}

std::string FakeChatServer::lastPath() const {
    std::lock_guard lock(mutex_);
    return lastPath_;
}

std::string FakeChatServer::lastBody() const {
    std::lock_guard lock(mutex_);
    return lastBody_;
}

std::optional<std::string> FakeChatServer::lastAuthorization() const {
    std::lock_guard lock(mutex_);
    return lastAuthorization_;
}

std::pair<int, std::string> FakeChatServer::take(std::string path, std::string body,
                                                 std::optional<std::string> authorization) {
    std::unique_lock lock(mutex_);
    lastPath_ = std::move(path);
    lastBody_ = std::move(body);
    lastAuthorization_ = std::move(authorization);
    released_.wait(lock, [this] { return !holding_; });
    return {status_, body_};
}

} // namespace clarivo::testing_support
