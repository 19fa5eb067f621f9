#include "capture/atspi/LinuxWorkspace.h"

#include "capture/atspi/AtspiAccessibility.h"
#include "capture/atspi/DesktopEntries.h"
#include "capture/atspi/KnownApplications.h"
#include "capture/atspi/X11Windows.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace clarivo {
namespace {

namespace fs = std::filesystem;
using atspi::DesktopEntry;
using atspi::X11Window;

constexpr std::size_t maxRemembered = 256;

std::string readFile(const fs::path& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        return {};
    std::string text(contents, length);
    g_free(contents);
    return text;
}

// Field 22 of /proc/PID/stat: when the process started, which tells a reused process id apart.
std::string startTimeOf(ProcessID processID) {
    std::string stat = readFile("/proc/" + std::to_string(processID) + "/stat");
    std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return field;
}

std::string environmentValue(ProcessID processID, std::string_view name) {
    std::string environ = readFile("/proc/" + std::to_string(processID) + "/environ");
    std::string prefix = std::string(name) + "=";
    std::size_t start = 0;
    while (start < environ.size()) {
        std::size_t end = environ.find('\0', start);
        std::string_view entry(environ.data() + start,
                               (end == std::string::npos ? environ.size() : end) - start);
        if (entry.substr(0, prefix.size()) == prefix)
            return std::string(entry.substr(prefix.size()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

std::string flatpakApplicationID(ProcessID processID) {
    std::string info = readFile("/proc/" + std::to_string(processID) + "/root/.flatpak-info");
    if (info.empty())
        return {};
    GKeyFile* keys = g_key_file_new();
    std::string id;
    if (g_key_file_load_from_data(keys, info.data(), info.size(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* name = g_key_file_get_string(keys, "Application", "name", nullptr)) {
            id = name;
            g_free(name);
        }
    }
    g_key_file_free(keys);
    return id;
}

fs::path executableOf(ProcessID processID) {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/" + std::to_string(processID) + "/exe", error);
    return error ? fs::path() : exe;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return g_ascii_tolower(c); });
    return text;
}

std::string withoutDesktopSuffix(std::string_view name) {
    std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name = name.substr(slash + 1);
    constexpr std::string_view suffix = ".desktop";
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name = name.substr(0, name.size() - suffix.size());
    return std::string(name);
}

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
    explicit Impl(AtspiAccessibility& a) : accessibility(a) {}

    struct Found {
        std::string id;
        std::optional<DesktopEntry> entry;
    };

    Found desktopEntryOf(ProcessID processID, const X11Window& window, const std::string& accessibleName);
    RunningApplication identify(ProcessID processID, const std::string& accessibleName);
    std::optional<X11Window> windowOf(ProcessID processID);

    AtspiAccessibility& accessibility;
    atspi::X11Windows x11;
    atspi::DesktopEntries entries;
    std::map<std::pair<ProcessID, std::string>, RunningApplication> identified;
};

LinuxWorkspace::Impl::Found LinuxWorkspace::Impl::desktopEntryOf(ProcessID processID, const X11Window& window,
                                                                 const std::string& accessibleName) {
    auto byID = [&](const std::string& id) -> std::optional<Found> {
        if (id.empty())
            return std::nullopt;
        return Found{id, entries.byID(id)};
    };
    auto entryFound = [](std::optional<DesktopEntry> entry) -> std::optional<Found> {
        if (!entry)
            return std::nullopt;
        return Found{entry->id, entry};
    };
    // The ways an application names its desktop entry, the most explicit first.
    std::optional<Found> found = byID(flatpakApplicationID(processID));
    if (!found)
        found = byID(window.gtkApplicationID);
    if (!found && !window.kdeDesktopFile.empty()) {
        found = entryFound(entries.byFileOrID(window.kdeDesktopFile));
        if (!found)
            found = byID(withoutDesktopSuffix(window.kdeDesktopFile));
    }
    if (!found)
        found = entryFound(entries.byFileOrID(environmentValue(processID, "GIO_LAUNCHED_DESKTOP_FILE")));
    if (!found)
        found = entryFound(entries.byWMClass(window.className));
    if (!found)
        found = entryFound(entries.byWMClass(window.instanceName));
    for (const std::string& name : {window.instanceName, lowercase(window.instanceName), accessibleName}) {
        if (!found)
            found = entryFound(entries.byID(name));
    }
    if (!found)
        found = entryFound(entries.byExecutable(executableOf(processID)));
    return found.value_or(Found{});
}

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

RunningApplication LinuxWorkspace::Impl::identify(ProcessID processID, const std::string& accessibleName) {
    std::pair<ProcessID, std::string> key{processID, startTimeOf(processID)};
    if (auto remembered = identified.find(key); remembered != identified.end())
        return remembered->second;

    X11Window window = windowOf(processID).value_or(X11Window{});
    Found found = desktopEntryOf(processID, window, accessibleName);
    RunningApplication app;
    app.processID = processID;
    if (!found.id.empty())
        app.bundleID = atspi::allowlistIdentifier(found.id);
    if (found.entry && !found.entry->name.empty())
        app.localizedName = found.entry->name;
    else if (!accessibleName.empty())
        app.localizedName = accessibleName;
    else if (!window.className.empty())
        app.localizedName = window.className;
    app.isRegular = found.entry && !found.entry->hidden;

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
