#include "app/platform/DesktopSession.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace clarivo {
namespace {

bool present(const char* value) {
    return value && *value;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> splitOnColons(std::string_view list) {
    std::vector<std::string> parts;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (std::string_view part = list.substr(0, colon); !part.empty())
            parts.emplace_back(part);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return parts;
}

} // namespace

DesktopSession DesktopSession::fromEnvironment(const Variable& variable) {
    DesktopSession session;
    const char* type = variable("XDG_SESSION_TYPE");
    session.wayland = present(variable("WAYLAND_DISPLAY")) || (type && equalIgnoringCase(type, "wayland"));
    session.x11Display = present(variable("DISPLAY"));
    session.qtPlatformChosen = present(variable("QT_QPA_PLATFORM"));
    if (const char* desktops = variable("XDG_CURRENT_DESKTOP"))
        session.desktops = splitOnColons(desktops);
    return session;
}

bool DesktopSession::is(std::string_view desktop) const {
    return std::any_of(desktops.begin(), desktops.end(),
                       [&](const std::string& name) { return equalIgnoringCase(name, desktop); });
}

bool x11DisplayAnswers(const char* displayName) {
    xcb_connection_t* connection = xcb_connect(displayName, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace clarivo
