#include "service/CorrectionService.h"

#include "core/ErrorEnvelope.h"
#include "core/Unicode.h"
#include "service/Log.h"

#include <atomic>
#include <memory>

namespace clarivo::service {
namespace {

constexpr std::string_view checkPath = "/v1/correct/text";
constexpr std::string_view configPath = "/v1/config";
constexpr std::size_t maxInstallKeyBytes = 128;

const char* errorCode(int status) {
    switch (status) {
    case 400:
        return "invalidRequest";
    case 401:
        return "unauthorized";
    case 404:
        return "notFound";
    case 413:
        return "tooLong";
    case 429:
        return "rateLimited";
    case 502:
        return "upstream";
    case 503:
        return "busy";
    case 504:
        return "timeout";
    default:
        return "internal";
    }
}

bool isPlatformCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isVersionCharacter(char c) {
    return isPlatformCharacter(c) || c == '.' || c == '-' || c == '+' || c == '_';
}

// PLATFORM/VERSION, as in linux/1.4.2.
bool isClientHeader(std::string_view value) {
    std::size_t slash = value.find('/');
    if (value.size() > 100 || slash == 0 || slash == std::string_view::npos || slash + 1 == value.size())
        return false;
    std::string_view platform = value.substr(0, slash);
    std::string_view version = value.substr(slash + 1);
    auto all = [](std::string_view part, bool (*allowed)(char)) {
        for (char c : part)
            if (!allowed(c))
                return false;
        return true;
    };
    return all(platform, isPlatformCharacter) && all(version, isVersionCharacter);
}

// Answered once, by the pool's thread or by the deadline, whichever comes first.
struct PendingAnswer {
    std::function<void(HttpResponse)> reply;
    std::atomic<bool> answered{false};

    bool answer(HttpResponse response) {
        if (answered.exchange(true))
            return false;
        reply(std::move(response));
        return true;
    }
};

} // namespace

CorrectionService::CorrectionService(CorrectionBackend& backend, const Clock& clock,
                                     const ServiceLimits& limits, MemoryBudget::Reader memory)
    : backend_(backend), clock_(clock), limits_(limits), configBody_(json::encode(backend.config())),
      rateLimit_(clock, limits.ratePerMinute, limits.burst), answers_(limits.answerCacheBytes),
      memory_(clock, limits.maxMemoryBytes, std::move(memory)), deadlines_(clock),
      pool_(limits.workers, limits.maxInFlight) {}

CorrectionService::~CorrectionService() {
    stop();
}

void CorrectionService::stop() {
    deadlines_.stop();
    pool_.stop();
}

HttpResponse CorrectionService::failure(int status, std::optional<int> retryAfter) {
    ErrorEnvelope envelope{errorCode(status), retryAfter};
    return HttpResponse{status, json::encode(envelope), retryAfter};
}

HttpResponse CorrectionService::record(HttpResponse response) {
    stats_.record(response.status);
    return response;
}

HttpResponse CorrectionService::bodyTooLarge() {
    return record(failure(413));
}

std::optional<HttpResponse> CorrectionService::screen(const HttpRequest& request) {
    bool isCheck = request.method == "POST" && request.path == checkPath;
    bool isConfig = request.method == "GET" && request.path == configPath;
    if (!isCheck && !isConfig)
        return record(failure(404));
    if (!request.clientHeader || !isClientHeader(*request.clientHeader))
        return record(failure(401));
    if (isCheck) {
        std::string_view install = request.installHeader ? std::string_view(*request.installHeader) : "";
        if (std::optional<int> wait = rateLimit_.take(install.substr(0, maxInstallKeyBytes)))
            return record(failure(429, wait));
        if (memory_.exceeded())
            return record(failure(503, busyRetryAfter));
    }
    return std::nullopt;
}

void CorrectionService::process(HttpRequest request, std::function<void(HttpResponse)> reply) {
    if (request.method == "GET") {
        reply(record(HttpResponse{200, configBody_, std::nullopt}));
        return;
    }
    if (request.body.size() > limits_.maxBodyBytes) {
        reply(bodyTooLarge());
        return;
    }
    std::optional<CorrectRequest> decoded = json::decode<CorrectRequest>(request.body);
    if (!decoded) {
        reply(record(failure(400)));
        return;
    }
    decoded->text = unicode::toNFC(decoded->text);
    if (unicode::graphemeCount(decoded->text, limits_.maxGraphemes) > limits_.maxGraphemes) {
        reply(record(failure(413)));
        return;
    }
    std::string cacheKey = decoded->cacheKey();
    if (std::optional<std::string> cached = answers_.find(cacheKey)) {
        stats_.recordCacheHit();
        reply(record(HttpResponse{200, std::move(*cached), std::nullopt}));
        return;
    }
    dispatch(std::move(*decoded), std::move(cacheKey), std::move(reply));
}

void CorrectionService::dispatch(CorrectRequest request, std::string cacheKey,
                                 std::function<void(HttpResponse)> reply) {
    auto deadline = std::make_shared<WorkDeadline>(clock_, clock_.now() + limits_.deadline);
    auto pending = std::make_shared<PendingAnswer>();
    pending->reply = std::move(reply);
    auto answer = [this, pending](HttpResponse response) {
        int status = response.status;
        if (pending->answer(std::move(response)))
            stats_.record(status);
    };
    DeadlineWatcher::Id watch = deadlines_.add(deadline->at(), [answer, deadline] {
        deadline->abandon();
        answer(failure(504));
    });
    bool accepted = pool_.trySubmit([this, pending, answer, watch, deadline, request = std::move(request),
                                     cacheKey = std::move(cacheKey)] {
        if (pending->answered)
            return;
        HttpResponse response = answerFromBackend(request, cacheKey, *deadline);
        deadlines_.cancel(watch);
        answer(std::move(response));
    });
    if (!accepted) {
        deadlines_.cancel(watch);
        answer(failure(503, busyRetryAfter));
    }
}

HttpResponse CorrectionService::answerFromBackend(const CorrectRequest& request, const std::string& cacheKey,
                                                  const WorkDeadline& deadline) {
    if (deadline.passed())
        return failure(504);
    try {
        BackendResult result = backend_.correct(request, deadline);
        if (const auto* failed = std::get_if<BackendFailure>(&result))
            return failure(*failed == BackendFailure::timeout ? 504 : 502);
        std::string body = json::encode(std::get<CorrectResponse>(result));
        answers_.insert(cacheKey, body);
        return HttpResponse{200, std::move(body), std::nullopt};
    } catch (const std::exception&) {
        // The exception's text may quote the request, so it stays out of the log.
        log::line("a check failed inside the backend");
        return failure(500);
    }
}

} // namespace clarivo::service
