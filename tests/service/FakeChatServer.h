#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

struct MHD_Daemon;

namespace clarivo::testing_support {

// A chat-completions server on 127.0.0.1 with a port of the system's choosing: answers every
// request with the status and body the test sets, remembers the last request, and can hold
// its answer until released (to make the caller time out).
class FakeChatServer {
public:
    FakeChatServer();
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }

    void answer(int status, std::string body);
    // Wraps `content` as the message of a chat-completions answer.
    void answerWithContent(const std::string& content);
    void hold();
    void release();

    std::string lastPath() const;
    std::string lastBody() const;
    std::optional<std::string> lastAuthorization() const;

    // Called by the server's threads.
    std::pair<int, std::string> take(std::string path, std::string body,
                                     std::optional<std::string> authorization);

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    int status_ = 200;
    std::string body_;
    bool holding_ = false;
    std::string lastPath_;
    std::string lastBody_;
    std::optional<std::string> lastAuthorization_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
};

} // namespace clarivo::testing_support
