#include "capture/atspi/LinuxWorkspace.h"

#include "capture/atspi/ApplicationIdentifier.h"
#include "capture/atspi/AtspiAccessibility.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace clarivo {
namespace {

using atspi::X11Window;

constexpr std::size_t maxRemembered = 256;

bool hasSchemeAndNoControls(std::string_view address) {
    if (address.empty() || address.front() == '-')
        return false;
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !g_ascii_isalpha(address[0]))
        return false;
    return std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](char c) { return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

} // namespace

struct LinuxWorkspace::Impl {
    explicit Impl(AtspiAccessibility& a) : accessibility(a), identifier(processes, entries) {}

    RunningApplication identify(ProcessID processID, const std::string& applicationName);
    std::optional<X11Window> windowOf(ProcessID processID);

    AtspiAccessibility& accessibility;
    atspi::X11Windows x11;
    atspi::Processes processes;
    atspi::DesktopEntries entries;
    atspi::ApplicationIdentifier identifier;
    // By process id, start time and accessible name. What was seen with neither a window nor an
    // accessible name (an application still starting) is not the whole picture: not remembered.
    std::map<std::tuple<ProcessID, std::string, std::string>, RunningApplication> identified;
};

std::optional<X11Window> LinuxWorkspace::Impl::windowOf(ProcessID processID) {
    if (std::optional<std::uint32_t> active = x11.activeWindow()) {
        if (x11.processOf(*active) == processID)
            return x11.describe(*active);
    }
    for (std::uint32_t window : x11.clientWindows()) {
        if (x11.processOf(window) == processID)
            return x11.describe(window);
    }
    return std::nullopt;
}

RunningApplication LinuxWorkspace::Impl::identify(ProcessID processID, const std::string& applicationName) {
    std::tuple<ProcessID, std::string, std::string> key{processID, processes.startTime(processID),
                                                        applicationName};
    if (auto remembered = identified.find(key); remembered != identified.end())
        return remembered->second;
    std::optional<X11Window> window = windowOf(processID);
    RunningApplication app = identifier.identify(processID, window.value_or(X11Window{}), applicationName);
    if (!window && applicationName.empty())
        return app;
    if (identified.size() >= maxRemembered)
        identified.clear();
    identified.emplace(std::move(key), app);
    return app;
}

LinuxWorkspace::LinuxWorkspace(AtspiAccessibility& accessibility)
    : impl_(std::make_unique<Impl>(accessibility)) {}

LinuxWorkspace::~LinuxWorkspace() = default;

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() {
    if (std::optional<AtspiAccessibility::Application> active = impl_->accessibility.activeApplication())
        return impl_->identify(active->processID, active->name);
    // An application without an accessibility tree may still be in front.
    std::optional<std::uint32_t> window = impl_->x11.activeWindow();
    std::optional<ProcessID> processID = window ? impl_->x11.processOf(*window) : std::nullopt;
    if (!processID)
        return std::nullopt;
    return impl_->identify(*processID, {});
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() {
    std::vector<RunningApplication> running;
    std::set<ProcessID> seen;
    for (const AtspiAccessibility::Application& app : impl_->accessibility.applicationsWithWindows()) {
        if (seen.insert(app.processID).second)
            running.push_back(impl_->identify(app.processID, app.name));
    }
    for (std::uint32_t window : impl_->x11.clientWindows()) {
        std::optional<ProcessID> processID = impl_->x11.processOf(window);
        if (processID && seen.insert(*processID).second)
            running.push_back(impl_->identify(*processID, {}));
    }
    return running;
}

ProcessID LinuxWorkspace::ownProcessID() {
    return static_cast<ProcessID>(getpid());
}

std::string LinuxWorkspace::ownBundleID() {
    return std::string(ownIdentifier);
}

bool LinuxWorkspace::isOpenableAddress(std::string_view address) {
    return hasSchemeAndNoControls(address);
}

bool LinuxWorkspace::openAddress(std::string_view address) {
    if (!isOpenableAddress(address))
        return false;
    std::string argument(address);
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), argument.data(), nullptr};
    // Without DO_NOT_REAP_CHILD GLib starts it detached, so no child is left to reap.
    return g_spawn_async(nullptr, argv, nullptr,
                         static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                  G_SPAWN_STDERR_TO_DEV_NULL),
                         nullptr, nullptr, nullptr, nullptr);
}

} // namespace clarivo
