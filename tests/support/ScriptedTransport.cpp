#include "support/ScriptedTransport.h"

#include <utility>

namespace clarivo::testing_support {

ScriptedTransport::ScriptedTransport(MainLoop& loop) : loop_(loop) {}

void ScriptedTransport::send(HTTPRequest request, CancellationToken token, Done done) {
    requests_.push_back(std::move(request));
    if (reply_) {
        loop_.post([done = std::move(done), reply = *reply_] { done(reply); });
        return;
    }
    std::uint64_t id = nextID_++;
    waiting_->emplace(id, std::move(done));
    token.onCancel([this, weak = std::weak_ptr(waiting_), id] {
        auto waiting = weak.lock();
        if (!waiting)
            return;
        if (auto node = waiting->extract(id))
            loop_.post([done = std::move(node.mapped())] {
                done(TransportError{TransportError::Kind::cancelled, "cancelled"});
            });
    });
}

bool ScriptedTransport::completeNext(TransportResult result) {
    if (waiting_->empty())
        return false;
    auto node = waiting_->extract(waiting_->begin());
    loop_.post([done = std::move(node.mapped()), result = std::move(result)] { done(result); });
    return true;
}

} // namespace clarivo::testing_support
