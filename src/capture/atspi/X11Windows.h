#pragma once

#include "capture/AXElement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo::atspi {

// What X11 says about a top-level window.
struct X11Window {
    std::uint32_t id = 0;
    std::optional<ProcessID> processID;
    // WM_CLASS: instance and class names.
    std::string instanceName;
    std::string className;
    std::string gtkApplicationID;
    std::string kdeDesktopFile;
};

// The window manager's view of the X11 display, when there is one.
class X11Windows {
public:
    // Connects to $DISPLAY; `available` is false without one (Wayland without Xwayland, say).
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool available() const;
    // _NET_ACTIVE_WINDOW.
    std::optional<std::uint32_t> activeWindow();
    // The managed windows (_NET_CLIENT_LIST).
    std::vector<std::uint32_t> clientWindows();
    // _NET_WM_PID alone: one round trip.
    std::optional<ProcessID> processOf(std::uint32_t window);
    X11Window describe(std::uint32_t window);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clarivo::atspi
