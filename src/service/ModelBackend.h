#pragma once

#include "service/CorrectionBackend.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace clarivo::service {

// Forwards checks to an OpenAI-compatible chat-completions server, asking for an answer in a
// JSON schema, and passes on only answers that are valid responses whose fixes fit the text.
class ModelBackend final : public CorrectionBackend {
public:
    struct Settings {
        // The server's base address ("http://127.0.0.1:11434/v1") or its full
        // chat-completions address.
        std::string url;
        std::string model;
        std::optional<std::string> key;
        // 0: only the request's own deadline bounds the wait.
        std::chrono::milliseconds timeout{0};
    };

    static constexpr std::size_t maxAnswerBytes = 1024 * 1024;

    explicit ModelBackend(Settings settings);

    BackendResult correct(const CorrectRequest& request, const WorkDeadline& deadline) override;
    // A model can write every language of the built-in configuration.
    RemoteConfig config() const override { return RemoteConfig::fallback(); }

    std::string endpoint() const { return endpoint_; }
    // The chat-completions body for a check.
    std::string requestBody(const CorrectRequest& request) const;
    // The response inside a chat-completions answer, when it is one that may be passed on.
    static std::optional<CorrectResponse> parseAnswer(std::string_view body, const CorrectRequest& request);

private:
    Settings settings_;
    std::string endpoint_;
};

} // namespace clarivo::service
