#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace clarivo {

// Cancels one asynchronous call and everything it started (the engine's job, the client's call,
// the transport's request). Copies share one state. Used on the main thread only: whoever needs
// to reach another thread registers a callback that does its own hand-off.
class CancellationToken {
public:
    CancellationToken() : state_(std::make_shared<State>()) {}

    // Idempotent. Runs the registered callbacks once, in registration order.
    void cancel() {
        if (state_->cancelled)
            return;
        state_->cancelled = true;
        std::vector<std::function<void()>> callbacks = std::move(state_->callbacks);
        state_->callbacks.clear();
        for (std::function<void()>& callback : callbacks)
            callback();
    }

    bool isCancelled() const { return state_->cancelled; }

    // Runs `callback` on cancellation, or at once when the token is already cancelled.
    void onCancel(std::function<void()> callback) {
        if (state_->cancelled)
            callback();
        else
            state_->callbacks.push_back(std::move(callback));
    }

private:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> callbacks;
    };
    std::shared_ptr<State> state_;
};

} // namespace clarivo
