#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo {

// What the environment says about the graphical session this program runs in.
struct DesktopSession {
    using Variable = std::function<const char*(const char*)>;

    // A Wayland compositor runs the session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland).
    bool wayland = false;
    // An X display is named: the session's own, or Xwayland beside a Wayland compositor.
    bool x11Display = false;
    // The user picked Qt's platform plugin (QT_QPA_PLATFORM).
    bool qtPlatformChosen = false;
    // XDG_CURRENT_DESKTOP, in its order ("KDE", "GNOME", "sway", …).
    std::vector<std::string> desktops;

    static DesktopSession fromEnvironment(const Variable& variable = &std::getenv);
    // Whether the desktop list names `desktop`, ignoring case.
    bool is(std::string_view desktop) const;
    // Qt's Wayland plugin cannot keep a window from taking the keyboard focus nor keep it above
    // others; through Xwayland it can. The user's own choice of plugin stands.
    bool prefersXwayland() const { return wayland && x11Display && !qtPlatformChosen; }
};

// Whether the named X display (null: $DISPLAY) accepts a connection.
bool x11DisplayAnswers(const char* displayName = nullptr);

} // namespace clarivo
