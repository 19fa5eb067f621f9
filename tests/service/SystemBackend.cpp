#include "SystemBackend.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

namespace clarivo {

void awaitLoaded(service::OfflineBackend& backend) {
    service::SteadyClock clock;
    if (!backend.awaitEveryDictionary(service::WorkDeadline(clock, clock.now() + std::chrono::minutes(3))))
        throw std::runtime_error("the dictionaries did not load in three minutes");
}

service::OfflineBackend& systemBackend() {
    static service::OfflineBackend& shared = []() -> service::OfflineBackend& {
        static service::OfflineBackend backend("/usr/share/hunspell");
        awaitLoaded(backend);
        return backend;
    }();
    return shared;
}

CorrectResponse checkOffline(service::OfflineBackend& backend, const std::string& text,
                             const std::string& target, const std::string& explain) {
    service::SteadyClock clock;
    service::WorkDeadline deadline(clock, clock.now() + std::chrono::seconds(10));
    service::BackendResult result =
        backend.correct(CorrectRequest{text, target, explain, Tone::natural}, deadline);
    if (const auto* failure = std::get_if<service::BackendFailure>(&result)) {
        ADD_FAILURE() << "the check of \"" << text << "\" failed: "
                      << (*failure == service::BackendFailure::timeout ? "past its deadline" : "upstream");
        return {};
    }
    return std::get<CorrectResponse>(result);
}

} // namespace clarivo
