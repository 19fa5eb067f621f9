#include "capture/atspi/ApplicationIdentifier.h"

#include "capture/atspi/KnownApplications.h"
#include "core/AppAllowlist.h"

#include <glib.h>

#include <algorithm>
#include <array>

namespace clarivo::atspi {
namespace {

namespace fs = std::filesystem;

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

} // namespace

ApplicationIdentifier::ApplicationIdentifier(const Processes& processes, DesktopEntries& entries)
    : processes_(processes), entries_(entries) {}

std::optional<ApplicationIdentifier::Found> ApplicationIdentifier::sandboxed(ProcessID processID) {
    if (std::string flatpak = processes_.flatpakID(processID); !flatpak.empty())
        return Found{flatpak, entries_.byID(flatpak)};
    std::string snap = processes_.snapName(processID);
    if (snap.empty())
        return std::nullopt;
    // A snap's entries are named SNAP_APP; the one named after the snap is its main application.
    std::optional<DesktopEntry> entry = entries_.byID(snap + "_" + snap);
    return Found{entry ? entry->id : snap, entry};
}

std::string ApplicationIdentifier::ownLaunchHint(ProcessID processID, const std::string& name) {
    std::string hint = processes_.environmentValue(processID, name);
    if (hint.empty())
        return {};
    std::vector<ProcessID> chain = processes_.wrapperChain(processID);
    // GLib names the process it launched; the variables stay in everything that process starts.
    std::string launched = processes_.environmentValue(processID, name + "_PID");
    if (!launched.empty() && std::none_of(chain.begin(), chain.end(), [&launched](ProcessID id) {
            return std::to_string(id) == launched;
        }))
        return {};
    std::optional<ProcessID> launcher = processes_.parentOf(chain.back());
    if (launcher && processes_.environmentValue(*launcher, name) == hint)
        return {};
    return hint;
}

std::optional<ApplicationIdentifier::Found> ApplicationIdentifier::launchedFrom(ProcessID processID) {
    for (const char* variable : {"GIO_LAUNCHED_DESKTOP_FILE", "BAMF_DESKTOP_FILE_HINT"}) {
        if (std::optional<DesktopEntry> entry = entries_.byFileOrID(ownLaunchHint(processID, variable)))
            return Found{entry->id, entry};
    }
    return std::nullopt;
}

std::optional<ApplicationIdentifier::Found>
ApplicationIdentifier::windowApplication(const X11Window& window, const std::string& applicationName) {
    if (!window.gtkApplicationID.empty())
        return Found{window.gtkApplicationID, entries_.byID(window.gtkApplicationID)};
    if (!window.kdeDesktopFile.empty()) {
        std::optional<DesktopEntry> entry = entries_.byFileOrID(window.kdeDesktopFile);
        return Found{entry ? entry->id : withoutDesktopSuffix(window.kdeDesktopFile), entry};
    }
    // Toolkits give AT-SPI the application id, the program name or the class they would set on
    // Wayland; only a desktop entry of that name makes it an identifier.
    for (const std::string& name : {applicationName, lowercase(applicationName)}) {
        if (std::optional<DesktopEntry> entry = entries_.byID(name))
            return Found{entry->id, entry};
    }
    if (std::optional<DesktopEntry> entry = entries_.byWMClass(applicationName))
        return Found{entry->id, entry};
    return std::nullopt;
}

std::optional<ApplicationIdentifier::Found> ApplicationIdentifier::windowClass(const X11Window& window) {
    std::optional<DesktopEntry> entry = entries_.byWMClass(window.className);
    if (!entry)
        entry = entries_.byWMClass(window.instanceName);
    for (const std::string& name : {window.instanceName, lowercase(window.instanceName)}) {
        if (!entry)
            entry = entries_.byID(name);
    }
    return entry ? std::optional<Found>(Found{entry->id, entry}) : std::nullopt;
}

std::optional<ApplicationIdentifier::Found> ApplicationIdentifier::startedProgram(ProcessID processID) {
    // The program itself, what runs it, then the wrapper scripts that started it.
    std::vector<ProcessID> chain = processes_.wrapperChain(processID);
    std::vector<fs::path> programs{processes_.program(processID), processes_.executable(processID)};
    for (std::size_t i = 1; i < chain.size(); ++i)
        programs.push_back(processes_.script(chain[i]));
    for (const fs::path& program : programs) {
        if (std::optional<DesktopEntry> entry = entries_.byExecutable(program))
            return Found{entry->id, entry};
    }
    return std::nullopt;
}

std::optional<ApplicationIdentifier::Found> ApplicationIdentifier::ownProgram(ProcessID processID) {
    fs::path program = processes_.program(processID);
    if (program.empty())
        return std::nullopt;
    return Found{std::string(AppAllowlist::programPrefix) + program.string(), std::nullopt};
}

RunningApplication ApplicationIdentifier::identify(ProcessID processID, const X11Window& window,
                                                   const std::string& applicationName) {
    std::optional<Found> found = sandboxed(processID);
    if (!found)
        found = launchedFrom(processID);
    if (!found)
        found = windowApplication(window, applicationName);
    if (!found)
        found = windowClass(window);
    if (!found)
        found = startedProgram(processID);
    if (!found)
        found = ownProgram(processID);

    RunningApplication app;
    app.processID = processID;
    if (found)
        app.bundleID = allowlistIdentifier(found->id);
    const std::optional<DesktopEntry>& entry = found ? found->entry : std::nullopt;
    if (entry && !entry->name.empty())
        app.localizedName = entry->name;
    else if (!applicationName.empty())
        app.localizedName = applicationName;
    else if (!window.className.empty())
        app.localizedName = window.className;
    else if (fs::path program = processes_.program(processID); !program.empty())
        app.localizedName = program.filename().string();
    // A program with a window but no entry is one the user started; a hidden entry is a helper's.
    app.isRegular = found && !(entry && entry->hidden);
    return app;
}

} // namespace clarivo::atspi
