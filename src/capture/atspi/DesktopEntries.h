#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::atspi {

struct DesktopEntry {
    // The desktop-entry id: the path below an applications directory, "/" as "-", no ".desktop".
    std::string id;
    // The localized Name.
    std::string name;
    // Hidden or NoDisplay: not an application the user launches.
    bool hidden = false;
    std::string startupWMClass;
    // The program of Exec (or TryExec), resolved on PATH and made canonical; empty when unknown.
    std::filesystem::path executable;
    // When that program is a wrapper script: the programs it hands over to with "exec /path".
    bool wrapperScript = false;
    std::vector<std::filesystem::path> wrapped;
};

// The desktop entries of the XDG data directories; the first directory holding an id wins.
class DesktopEntries {
public:
    // $XDG_DATA_HOME (or ~/.local/share), then each of $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
    static std::vector<std::filesystem::path> standardDirectories();

    explicit DesktopEntries(std::vector<std::filesystem::path> dataDirectories = standardDirectories());

    std::optional<DesktopEntry> byID(std::string_view id);
    // An entry file named by path (GIO_LAUNCHED_DESKTOP_FILE) or by id (_KDE_NET_WM_DESKTOP_FILE).
    std::optional<DesktopEntry> byFileOrID(std::string_view fileOrID);
    // The entry whose StartupWMClass equals the window class (case-insensitively).
    std::optional<DesktopEntry> byWMClass(std::string_view wmClass);
    // The entry that starts this program: its Exec, or a wrapper script of its Exec that hands
    // over to the program (by "exec /path", or to a program of the script's own name).
    std::optional<DesktopEntry> byExecutable(const std::filesystem::path& program);

private:
    const std::vector<DesktopEntry>& entries();
    static std::optional<DesktopEntry> load(const std::filesystem::path& file, std::string id);

    std::vector<std::filesystem::path> directories_;
    std::vector<DesktopEntry> entries_;
    std::optional<std::chrono::steady_clock::time_point> scannedAt_;
};

} // namespace clarivo::atspi
