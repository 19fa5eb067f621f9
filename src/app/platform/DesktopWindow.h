#pragma once

class QWidget;

// What Qt leaves to the window system for a floating panel. Without an X11 display (off screen,
// Wayland) each answer is the one that needs no workaround.
namespace clarivo::DesktopWindow {

// Whether a compositor draws translucent windows; without one, corners need a mask.
bool compositorRunning();
// Whether the panel must bypass the window manager to stay unfocused: sway focuses every window
// it manages that Xwayland maps, whatever the window asks.
bool panelBypassesWindowManager();
// Asks the window manager to show the window on every workspace and to leave it out of taskbars
// and pagers, where a window shown without focus would otherwise wait, flagged for attention. Call
// before it is first shown.
void showOnAllWorkspaces(QWidget& window);

} // namespace clarivo::DesktopWindow
