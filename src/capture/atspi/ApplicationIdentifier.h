#pragma once

#include "capture/Workspace.h"
#include "capture/atspi/DesktopEntries.h"
#include "capture/atspi/Processes.h"
#include "capture/atspi/X11Windows.h"

#include <optional>
#include <string>

namespace clarivo::atspi {

// Tells which application a process is, on X11 and Wayland alike. The first way that answers
// wins: the Flatpak or snap id; the desktop entry the launcher named in the environment; the
// window's application id (GTK, KDE, or the name the application gives AT-SPI, which on
// Wayland is all there is); the window class; the desktop entry whose Exec starts the program,
// through wrapper scripts and interpreters; and last, for a program with no desktop entry, an
// identifier of its own made from the program's path ("exe:/usr/bin/NAME").
class ApplicationIdentifier {
public:
    ApplicationIdentifier(const Processes& processes, DesktopEntries& entries);

    // `window` is empty where X11 tells nothing; `applicationName` is the AT-SPI application's name.
    RunningApplication identify(ProcessID processID, const X11Window& window,
                                const std::string& applicationName);

private:
    struct Found {
        std::string id;
        std::optional<DesktopEntry> entry;
    };

    std::optional<Found> sandboxed(ProcessID processID);
    std::optional<Found> launchedFrom(ProcessID processID);
    std::optional<Found> windowApplication(const X11Window& window, const std::string& applicationName);
    std::optional<Found> windowClass(const X11Window& window);
    std::optional<Found> startedProgram(ProcessID processID);
    std::optional<Found> ownProgram(ProcessID processID);
    // A launcher's variable names the process's own entry, not one inherited from whoever started it.
    std::string ownLaunchHint(ProcessID processID, const std::string& name);

    const Processes& processes_;
    DesktopEntries& entries_;
};

} // namespace clarivo::atspi
