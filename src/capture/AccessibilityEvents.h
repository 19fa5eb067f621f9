#pragma once

#include "capture/AXElement.h"

#include <functional>

namespace clarivo {

// A change that the desktop announced. What the text became is never passed on: some toolkits
// put the typed characters of a password field in their text events.
struct AXChange {
    enum class Kind { text, caret, focus, state };

    Kind kind = Kind::state;
    // The application that announced it; 0 when unknown.
    ProcessID processID = 0;

    friend bool operator==(const AXChange&, const AXChange&) = default;
};

// Change announcements of the accessibility interface: the text, caret and element states of the
// application being read, and keyboard focus moving in any application. Delivered on the main
// thread, between accessibility calls, never from inside one.
class AccessibilityEvents {
public:
    using Handler = std::function<void(const AXChange&)>;

    virtual ~AccessibilityEvents() = default;

    // Replaces the one handler; an empty one stops the announcements.
    virtual void onChange(Handler handler) = 0;
};

} // namespace clarivo
