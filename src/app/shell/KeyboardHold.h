#pragma once

#include "core/MainLoop.h"

#include <chrono>
#include <optional>

namespace clarivo {

// Clarivo's own menus take the keyboard from the application the user types in while they are
// open, and its text box reports losing focus until a moment after they close. What the monitor
// sees meanwhile is no change the user made.
class KeyboardHold {
public:
    // How long after a hold ends the keyboard focus may still be on its way back.
    static constexpr MainLoop::Duration focusReturn = std::chrono::milliseconds(500);
    // A hold whose end is never reported (a tray host that does not say that its menu closed)
    // lapses after this.
    static constexpr MainLoop::Duration longestHold = std::chrono::seconds(30);

    explicit KeyboardHold(MainLoop& loop) : loop_(loop) {}

    void begin();
    void end();

    bool holding() const;
    // Holding, or the focus may still be coming back from a hold.
    bool returning() const;

private:
    MainLoop& loop_;
    std::optional<MainLoop::Clock::time_point> since_;
    std::optional<MainLoop::Clock::time_point> endedAt_;
};

} // namespace clarivo
