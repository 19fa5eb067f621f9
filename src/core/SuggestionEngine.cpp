#include "core/SuggestionEngine.h"

#include "core/Unicode.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace clarivo {
namespace {

// Whole nanoseconds, truncated; nothing for a delay that is not positive.
MainLoop::Duration waitFor(double seconds) {
    // Keeps the conversion in range for any input; a longer wait is no wait a user could see end.
    constexpr double longest = 1e9;
    if (!(seconds > 0))
        return {};
    auto nanoseconds = static_cast<std::int64_t>(std::min(seconds, longest) * 1e9);
    return std::chrono::duration_cast<MainLoop::Duration>(std::chrono::nanoseconds(nanoseconds));
}

template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

SuggestionEngine::SuggestionEngine(MainLoop& loop, double debounce, Fetch fetch, Now now)
    : loop_(loop), fetch_(std::move(fetch)), debounce_(debounce), now_(std::move(now)),
      self_(std::make_shared<SuggestionEngine*>(this)) {}

SuggestionEngine::~SuggestionEngine() {
    // Expire the weak references first, so that a fetch completing inside cancel finds no engine.
    self_.reset();
    if (task_)
        task_->cancel();
}

void SuggestionEngine::submit(const CorrectRequest& request) {
    start(request, false, false);
}

void SuggestionEngine::checkNow(const CorrectRequest& request) {
    start(request, true, true);
}

void SuggestionEngine::reset() {
    cancelPending();
    lastKey_.reset();
    setState(EngineState::idle());
}

void SuggestionEngine::tooLong() {
    cancelPending();
    lastKey_.reset();
    setState(EngineState::tooLong());
}

void SuggestionEngine::cancelPending() {
    ++generation_;
    if (std::optional<CancellationToken> task = std::exchange(task_, std::nullopt))
        task->cancel();
}

void SuggestionEngine::start(const CorrectRequest& request, bool immediate, bool force) {
    std::string key = request.cacheKey();
    if (!force && lastKey_ == key)
        return;
    cancelPending();
    lastKey_ = key;
    if (unicode::graphemeCount(request.text, maxChars) > maxChars) {
        setState(EngineState::tooLong());
        return;
    }
    if (std::optional<CorrectResponse> cached = cache_.get(key)) {
        setState(EngineState::result(request.text, std::move(*cached)));
        return;
    }
    if (pausedFailure())
        return;
    setState(immediate ? EngineState::loading() : EngineState::typing());

    Job job{generation_, CancellationToken(), request, std::move(key)};
    task_ = job.token;
    TimerHandle wait = loop_.singleShot(immediate ? MainLoop::Duration{} : waitFor(debounce_),
                                        [self = std::weak_ptr(self_), job] {
                                            if (auto engine = self.lock())
                                                (*engine)->run(job);
                                        });
    // Cancelling ends the wait early, and the job with it.
    job.token.onCancel([wait]() mutable { wait.cancel(); });
}

// During a rate-limit pause, fails at once with the remaining whole seconds.
bool SuggestionEngine::pausedFailure() {
    if (!pausedUntil_)
        return false;
    TimePoint current = now_();
    if (current >= *pausedUntil_)
        return false;
    auto remaining = std::chrono::ceil<std::chrono::seconds>(*pausedUntil_ - current).count();
    setState(EngineState::failed(
        APIError::rateLimited(static_cast<int>(std::max<decltype(remaining)>(remaining, 1)))));
    lastKey_.reset();
    return true;
}

bool SuggestionEngine::isCurrent(const Job& job) const {
    return !job.token.isCancelled() && job.generation == generation_;
}

void SuggestionEngine::run(const Job& job) {
    if (!isCurrent(job))
        return;
    setState(EngineState::loading());
    ++requestCount_;
    fetch_(job.request, job.token, [self = std::weak_ptr(self_), job](CallResult<CorrectResponse> outcome) {
        if (auto engine = self.lock())
            (*engine)->finish(job, std::move(outcome));
    });
}

void SuggestionEngine::finish(const Job& job, CallResult<CorrectResponse> outcome) {
    if (!isCurrent(job))
        return;
    std::visit(Overloaded{
                   [&](CorrectResponse& response) {
                       cache_.set(job.key, response);
                       setState(EngineState::result(job.request.text, std::move(response)));
                   },
                   [&](const APIError& error) {
                       if (error.kind() == APIError::Kind::rateLimited)
                           pausedUntil_ = now_() + std::chrono::seconds(
                                                       error.retryAfter().value_or(defaultPauseSeconds));
                       lastKey_.reset();
                       setState(EngineState::failed(error));
                   },
                   [](const Cancelled&) {},
                   [&](const Failure&) {
                       lastKey_.reset();
                       setState(EngineState::failed(APIError::server(0)));
                   },
               },
               outcome);
}

void SuggestionEngine::setState(EngineState state) {
    if (state == state_)
        return;
    state_ = std::move(state);
    if (onChange) {
        // Copies, so that a callback that replaces `onChange` does not destroy itself mid-call, and
        // a re-entrant call that changes the state does not change it under the callback.
        auto notify = onChange;
        EngineState current = state_;
        notify(current);
    }
}

} // namespace clarivo
