#pragma once

#include "core/CallResult.h"
#include "core/Cancellation.h"
#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/EngineState.h"
#include "core/LRUCache.h"
#include "core/MainLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace clarivo {

// Turns the texts being typed into engine states: waits for a pause, drops duplicates, answers
// repeats from a cache, keeps one request pending, drops overtaken answers and honours the
// service's rate-limit pauses. Lives on the main loop; the fetch may work elsewhere.
class SuggestionEngine {
public:
    using TimePoint = MainLoop::Clock::time_point;
    using Now = std::function<TimePoint()>;
    // Performs one service call; completes exactly once on the main loop. Cancelling the token
    // must end the call, as a cancellation or otherwise.
    using Fetch = std::function<void(const CorrectRequest&, CancellationToken, Completion<CorrectResponse>)>;

    static constexpr std::size_t maxChars = 1000;
    static constexpr std::size_t cacheCapacity = 64;
    // The pause after a rate limit that announced no retry-after value.
    static constexpr int defaultPauseSeconds = 30;

    // `loop` must outlive the engine. `debounce` is in seconds.
    SuggestionEngine(MainLoop& loop, double debounce, Fetch fetch, Now now = MainLoop::Clock::now);
    // Ends the pending job without effect; an outcome that still arrives is dropped.
    ~SuggestionEngine();
    SuggestionEngine(const SuggestionEngine&) = delete;
    SuggestionEngine& operator=(const SuggestionEngine&) = delete;

    const EngineState& state() const { return state_; }
    int requestCount() const { return requestCount_; }
    // Called with every new state that differs from the old one, synchronously, on the main loop.
    std::function<void(const EngineState&)> onChange;

    // Debounced, and dropped when equal to the last accepted request.
    void submit(const CorrectRequest& request);
    // At once, even when equal to the last accepted request.
    void checkNow(const CorrectRequest& request);
    // Abandons pending work, forgets the last request and shows nothing.
    void reset();
    // Abandons pending work, forgets the last request and reports an over-long text.
    void tooLong();

private:
    struct Job {
        std::uint64_t generation;
        CancellationToken token;
        CorrectRequest request;
        std::string key;
    };

    void start(const CorrectRequest& request, bool immediate, bool force);
    void cancelPending();
    bool pausedFailure();
    void run(const Job& job);
    void finish(const Job& job, CallResult<CorrectResponse> outcome);
    bool isCurrent(const Job& job) const;
    void setState(EngineState state);

    MainLoop& loop_;
    EngineState state_ = EngineState::idle();
    int requestCount_ = 0;
    Fetch fetch_;
    double debounce_;
    LRUCache<std::string, CorrectResponse> cache_{cacheCapacity};
    std::optional<CancellationToken> task_;
    std::uint64_t generation_ = 0;
    std::optional<std::string> lastKey_;
    std::optional<TimePoint> pausedUntil_;
    Now now_;
    // Jobs and completions hold this weakly, so that they end quietly once the engine is gone.
    std::shared_ptr<SuggestionEngine*> self_;
};

} // namespace clarivo
