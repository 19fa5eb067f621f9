#include "SystemBackend.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

namespace clarivo {

service::OfflineBackend& systemBackend() {
    static service::OfflineBackend shared("/usr/share/hunspell");
    static const bool loaded = [] {
        service::SteadyClock clock;
        return shared.awaitEveryDictionary(
            service::WorkDeadline(clock, clock.now() + std::chrono::minutes(3)));
    }();
    if (!loaded)
        throw std::runtime_error("the system's dictionaries did not load in three minutes");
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
