#pragma once

#include "core/APIError.h"

#include <functional>
#include <string>
#include <variant>

namespace clarivo {

// The silent end of a cancelled call: never shown, never an error of the service.
struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
};

// A failure that is neither an error of the service nor a cancellation (a fault of the program
// or of the platform). The engine reports it as a server error without a status.
struct Failure {
    std::string reason;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// How an asynchronous call of the service ends: exactly one of these, delivered once on the
// main loop.
template <class T> using CallResult = std::variant<T, APIError, Cancelled, Failure>;
template <class T> using Completion = std::function<void(CallResult<T>)>;

} // namespace clarivo
