#include "service/CorrectionService.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>

namespace {

using namespace clarivo;

class EchoBackend final : public service::CorrectionBackend {
public:
    service::BackendResult correct(const CorrectRequest& request, const service::WorkDeadline&) override {
        return CorrectResponse{ResultStatus::unchanged, request.text, "", "en", "en", {}, {}};
    }
    RemoteConfig config() const override { return RemoteConfig::fallback(); }
};

service::CorrectionService& sharedService() {
    static EchoBackend backend;
    static service::SteadyClock clock;
    static service::ServiceLimits limits = [] {
        service::ServiceLimits chosen;
        chosen.workers = 1;
        chosen.ratePerMinute = 0;
        chosen.answerCacheBytes = 1024 * 1024;
        return chosen;
    }();
    static service::CorrectionService shared(backend, clock, limits);
    return shared;
}

} // namespace

// A check's body as the service reads it, from decoding to the answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    service::HttpRequest request{"POST", "/v1/correct/text", "linux/0.1.0", "fuzz",
                                 std::string(reinterpret_cast<const char*>(data), size)};
    if (sharedService().screen(request))
        return 0;
    std::promise<service::HttpResponse> answered;
    sharedService().process(std::move(request), [&answered](service::HttpResponse answer) {
        answered.set_value(std::move(answer));
    });
    service::HttpResponse answer = answered.get_future().get();
    if (answer.status != 200 && answer.status != 400 && answer.status != 413)
        __builtin_trap();
    return 0;
}
