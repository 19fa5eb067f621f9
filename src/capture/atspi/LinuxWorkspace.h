#pragma once

#include "capture/Workspace.h"

#include <memory>
#include <string_view>

namespace clarivo {

class AtspiAccessibility;

// The workspace of a Linux desktop. The frontmost application is the one whose top-level window
// AT-SPI reports active (this works under Wayland too), else the owner of X11's active window.
// ApplicationIdentifier tells which application a process is, with well-known applications
// mapped onto the identifiers of the built-in allowlist.
class LinuxWorkspace final : public Workspace {
public:
    static constexpr std::string_view ownIdentifier = "app.clarivo.Clarivo";

    explicit LinuxWorkspace(AtspiAccessibility& accessibility);
    ~LinuxWorkspace() override;
    LinuxWorkspace(const LinuxWorkspace&) = delete;
    LinuxWorkspace& operator=(const LinuxWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() override;
    std::vector<RunningApplication> runningApplications() override;
    ProcessID ownProcessID() override;
    std::string ownBundleID() override;
    // Runs xdg-open with the address as its only argument, without a shell. Refuses addresses
    // without a scheme, with control characters, or that xdg-open would take for an option.
    bool openAddress(std::string_view address) override;

    // An address with a scheme, no control characters, and nothing xdg-open takes for an option.
    static bool isOpenableAddress(std::string_view address);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clarivo
