#pragma once

#include "app/platform/DesktopSession.h"
#include "app/platform/GlobalShortcutInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace clarivo {

// The ways a desktop lets a program claim a key combination for itself.
enum class ShortcutRoute {
    kdeGlobalAccel,  // KDE's global-shortcut service, on Plasma under X11 and Wayland
    x11KeyGrab,      // a key grab on the X root window, in an X11 session
    gnomeKeybinding, // a custom keybinding in GNOME's settings that runs a command
    desktopPortal,   // the desktop portal's GlobalShortcuts, on Wayland where its backend offers them
};

// The routes worth trying in this session, best first; empty when the desktop offers none (an X
// key grab sees nothing while a Wayland application has the focus). Whether the portal offers
// global shortcuts is known only once asked.
std::vector<ShortcutRoute> shortcutRoutes(const DesktopSession& session);

// The first route of the session that opens, for the running Qt application. On GNOME a press runs
// `program` with "--check-now". Without any it returns an implementation that claims nothing and
// says so once on standard error. Never null.
std::unique_ptr<GlobalShortcutInterface> openSystemShortcuts(const DesktopSession& session,
                                                             const std::string& program);

// Key grabs that last only a moment (while the pointer is over the panel), in an X11 session; null
// elsewhere: a Wayland desktop gives an X grab only the keys of X applications.
std::unique_ptr<GlobalShortcutInterface> openMomentaryKeys(const DesktopSession& session);

} // namespace clarivo
