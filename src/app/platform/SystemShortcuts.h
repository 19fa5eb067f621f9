#pragma once

#include "app/platform/GlobalShortcutInterface.h"

#include <memory>

namespace clarivo {

// The desktop's global shortcuts for the running Qt application: X11 key grabs whose events the Qt
// event loop dispatches. Without an X display (a Wayland session with no Xwayland) it returns an
// implementation that claims nothing, after one line on standard error. Never null.
std::unique_ptr<GlobalShortcutInterface> openSystemShortcuts();

} // namespace clarivo
