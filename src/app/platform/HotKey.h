#pragma once

#include "app/platform/GlobalShortcutInterface.h"
#include "core/MainLoop.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace clarivo {

// One system-wide key combination and the action it runs. The action runs on the main loop, after
// the key event has been handled, once per press, when the keys have come up.
//
// While the combination is held the desktop gives its keyboard to this program, so the focused
// application briefly reports that its text box lost focus. By the time the action runs the press
// is over. An observation read while `held()` is true is that blip, not a change: drop it and clear
// the monitor's `last`, so that its next tick reports what it reads afresh, whatever the blip left.
class HotKey {
public:
    HotKey(GlobalShortcutInterface& shortcuts, MainLoop& loop, std::function<void()> action);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    // Replaces any earlier combination of this object with this one (keysym and X modifier mask).
    void registerKey(std::uint32_t keyCode, std::uint32_t modifiers);
    void unregister();

    bool isRegistered() const { return ref_.has_value(); }
    // The combination is held down, and the focused application has lost its keyboard meanwhile.
    bool held() const { return isRegistered() && shortcuts_.held(); }

private:
    GlobalShortcutInterface& shortcuts_;
    MainLoop& loop_;
    std::optional<GlobalShortcutInterface::Registration> ref_;
    const std::function<void()> action_;
};

} // namespace clarivo
