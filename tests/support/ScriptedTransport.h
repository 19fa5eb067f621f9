#pragma once

#include "core/HTTPTransport.h"
#include "core/MainLoop.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace clarivo::testing_support {

// A transport that records every request and answers as the test says: with a standing reply
// on the next turn, or, without one, when the test completes the request. Cancelling a waiting
// request completes it as cancelled, as a real transport does.
class ScriptedTransport final : public HTTPTransport {
public:
    explicit ScriptedTransport(MainLoop& loop);

    void send(HTTPRequest request, CancellationToken token, Done done) override;

    // The answer of every later send; none makes later sends wait.
    void setReply(std::optional<TransportResult> reply) { reply_ = std::move(reply); }
    // Completes the oldest waiting request on the next turn. Whether one was waiting.
    bool completeNext(TransportResult result);

    const std::vector<HTTPRequest>& requests() const { return requests_; }
    std::size_t waiting() const { return waiting_->size(); }

private:
    using Waiting = std::map<std::uint64_t, Done>;

    MainLoop& loop_;
    std::optional<TransportResult> reply_;
    std::vector<HTTPRequest> requests_;
    std::uint64_t nextID_ = 0;
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};

} // namespace clarivo::testing_support
