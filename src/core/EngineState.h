#pragma once

#include "core/APIError.h"
#include "core/CorrectResponse.h"

#include <optional>
#include <string>

namespace clarivo {

// What the suggestion engine has to show. Equal when the case and every payload field are equal.
class EngineState {
public:
    enum class Kind { idle, typing, loading, result, failed, tooLong };

    static EngineState idle() { return EngineState(Kind::idle); }
    static EngineState typing() { return EngineState(Kind::typing); }
    static EngineState loading() { return EngineState(Kind::loading); }
    // The answer `response` for `text`.
    static EngineState result(std::string text, CorrectResponse response);
    static EngineState failed(APIError error);
    static EngineState tooLong() { return EngineState(Kind::tooLong); }

    Kind kind() const { return kind_; }
    // The payload of `result`: empty text and nullptr for every other case.
    const std::string& text() const { return text_; }
    const CorrectResponse* response() const { return response_ ? &*response_ : nullptr; }
    // The payload of `failed`; nullptr for every other case.
    const APIError* error() const { return error_ ? &*error_ : nullptr; }

    friend bool operator==(const EngineState&, const EngineState&) = default;

private:
    explicit EngineState(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string text_;
    std::optional<CorrectResponse> response_;
    std::optional<APIError> error_;
};

} // namespace clarivo
