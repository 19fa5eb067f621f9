#include "core/EngineState.h"

#include <utility>

namespace clarivo {

EngineState EngineState::result(std::string text, CorrectResponse response) {
    EngineState state(Kind::result);
    state.text_ = std::move(text);
    state.response_ = std::move(response);
    return state;
}

EngineState EngineState::failed(APIError error) {
    EngineState state(Kind::failed);
    state.error_ = error;
    return state;
}

} // namespace clarivo
