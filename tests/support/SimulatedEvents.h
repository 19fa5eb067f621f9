#pragma once

#include "capture/AccessibilityEvents.h"

#include <utility>

namespace clarivo::testing_support {

// Announces the changes the test makes, as the desktop would once its events are dispatched.
class SimulatedEvents final : public AccessibilityEvents {
public:
    void onChange(Handler handler) override { handler_ = std::move(handler); }

    void announce(AXChange::Kind kind, ProcessID processID) {
        if (handler_)
            handler_(AXChange{kind, processID});
    }
    bool hasHandler() const { return static_cast<bool>(handler_); }

private:
    Handler handler_;
};

} // namespace clarivo::testing_support
