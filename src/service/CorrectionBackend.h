#pragma once

#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/RemoteConfig.h"
#include "service/WorkDeadline.h"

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

    // `request.text` is NFC, within the length limit. Work stops, with `timeout`, once the
    // deadline has passed: nobody waits for its answer any more.
    virtual BackendResult correct(const CorrectRequest& request, const WorkDeadline& deadline) = 0;
    // The languages this backend can really serve.
    virtual RemoteConfig config() const = 0;
};

} // namespace clarivo::service
