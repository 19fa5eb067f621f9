#pragma once

#include "service/Clock.h"
#include "service/CorrectionBackend.h"
#include "service/DeadlineWatcher.h"
#include "service/HttpExchange.h"
#include "service/LruCache.h"
#include "service/MemoryBudget.h"
#include "service/ServiceStats.h"
#include "service/TokenBucket.h"
#include "service/WorkDeadline.h"
#include "service/WorkPool.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace clarivo::service {

struct ServiceLimits {
    std::chrono::milliseconds deadline{2000};
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxGraphemes = 1000;
    unsigned workers = 0;
    std::size_t maxInFlight = 64;
    double ratePerMinute = 600;
    double burst = 60;
    // Bytes the cache of answers may take (keys, bodies and bookkeeping).
    std::size_t answerCacheBytes = 16 * 1024 * 1024;
    // Resident memory past which new checks are answered busy; 0 for no bound.
    std::size_t maxMemoryBytes = 0;
};

// The service's two calls and every failure answer, independent of the HTTP library: the
// server hands it the headers first (`screen`), then the whole request (`process`).
class CorrectionService {
public:
    static constexpr int busyRetryAfter = 1;

    // `memory` reads the resident bytes (tests pass their own).
    CorrectionService(CorrectionBackend& backend, const Clock& clock, const ServiceLimits& limits,
                      MemoryBudget::Reader memory = &MemoryBudget::currentResidentBytes);
    ~CorrectionService();
    CorrectionService(const CorrectionService&) = delete;
    CorrectionService& operator=(const CorrectionService&) = delete;

    // The answer for a request that fails on its method, path or headers alone (404, 401,
    // 429), or for a check while memory is over its budget (503); none when its body should
    // be read. Takes a rate-limit token for checks.
    std::optional<HttpResponse> screen(const HttpRequest& request);

    // Answers a screened request, with its whole body. `reply` runs exactly once, on this
    // thread or later on another one.
    void process(HttpRequest request, std::function<void(HttpResponse)> reply);

    // The answer for a body longer than `maxBodyBytes`.
    HttpResponse bodyTooLarge();

    std::size_t maxBodyBytes() const { return limits_.maxBodyBytes; }
    const ServiceStats& stats() const { return stats_; }
    // Checks accepted and not finished by the backend.
    std::size_t inFlight() const { return pool_.inFlight(); }
    // Looks at the clock again for passed deadlines (for a clock that a test moves).
    void recheckDeadlines() { deadlines_.recheck(); }
    // Answers whatever is still waiting and stops the threads; the backend must let go of
    // any work it holds for the threads to end.
    void stop();

    static HttpResponse failure(int status, std::optional<int> retryAfter = std::nullopt);

private:
    void dispatch(CorrectRequest request, std::string cacheKey, std::function<void(HttpResponse)> reply);
    HttpResponse answerFromBackend(const CorrectRequest& request, const std::string& cacheKey,
                                   const WorkDeadline& deadline);
    HttpResponse record(HttpResponse response);

    CorrectionBackend& backend_;
    const Clock& clock_;
    ServiceLimits limits_;
    std::string configBody_;
    ServiceStats stats_;
    TokenBucket rateLimit_;
    LruCache<std::string> answers_;
    MemoryBudget memory_;
    DeadlineWatcher deadlines_;
    WorkPool pool_;
};

} // namespace clarivo::service
