#pragma once

#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/RemoteConfig.h"

#include <chrono>
#include <variant>

namespace clarivo::service {

// Why a backend gave no answer: its own upstream failed or answered something unusable
// (502), or ran out of time (504).
enum class BackendFailure { upstream, timeout };

using BackendResult = std::variant<CorrectResponse, BackendFailure>;

// Does the correcting. Called from the pool's threads, several at once.
class CorrectionBackend {
public:
    virtual ~CorrectionBackend() = default;

    // `request.text` is NFC, within the length limit. `timeBudget` is what is left of the deadline.
    virtual BackendResult correct(const CorrectRequest& request, std::chrono::milliseconds timeBudget) = 0;
    // The languages this backend can really serve.
    virtual RemoteConfig config() const = 0;
};

} // namespace clarivo::service
