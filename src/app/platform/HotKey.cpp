#include "app/platform/HotKey.h"

#include <utility>

namespace clarivo {

HotKey::HotKey(GlobalShortcutInterface& shortcuts, MainLoop& loop, std::function<void()> action)
    : shortcuts_(shortcuts), loop_(loop), action_(std::move(action)) {}

HotKey::~HotKey() {
    unregister();
}

void HotKey::registerKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    unregister();
    // The posted task holds a copy of the action, not this object, so a press that is still queued
    // when the hot key goes away cannot reach a destroyed object.
    ref_ = shortcuts_.add(keyCode, modifiers, [&loop = loop_, action = action_] {
        if (action)
            loop.post(action);
    });
}

void HotKey::unregister() {
    if (auto ref = std::exchange(ref_, std::nullopt))
        shortcuts_.remove(*ref);
}

} // namespace clarivo
