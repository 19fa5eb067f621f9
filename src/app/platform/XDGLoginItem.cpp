#include "app/platform/XDGLoginItem.h"

#include "core/Product.h"
#include "core/Unicode.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace clarivo {
namespace {

std::filesystem::path autostartDirectory() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && std::filesystem::path(configHome).is_absolute())
        return std::filesystem::path(configHome) / "autostart";
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".config" / "autostart";
    return {};
}

std::string runningExecutable() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool isWellFormedUTF8(std::string_view text) {
    return unicode::toUtf8(unicode::toUtf16(text)) == text;
}

// The value of `key` in the [Desktop Entry] group, when present.
std::optional<std::string> entryValue(const std::string& contents, std::string_view key) {
    std::istringstream lines(contents);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        std::string_view name(line.data(), equals);
        while (name.ends_with(' '))
            name.remove_suffix(1);
        if (name != key)
            continue;
        std::string_view value(line);
        value.remove_prefix(equals + 1);
        while (value.starts_with(' '))
            value.remove_prefix(1);
        return std::string(value);
    }
    return std::nullopt;
}

} // namespace

XDGLoginItem XDGLoginItem::forCurrentUser(const std::string& installedExecutable) {
    // A build folder may go away; the installed program stays where the package put it.
    const bool installed = !installedExecutable.empty() && ::access(installedExecutable.c_str(), X_OK) == 0;
    return XDGLoginItem(autostartDirectory(), installed ? installedExecutable : runningExecutable());
}

XDGLoginItem::XDGLoginItem(std::filesystem::path autostartDirectory, std::string executable)
    : directory_(std::move(autostartDirectory)), executable_(std::move(executable)) {}

std::optional<std::string> XDGLoginItem::execValue(std::string_view executable) {
    if (!executable.starts_with('/') || !isWellFormedUTF8(executable))
        return std::nullopt;
    // Inside double quotes ", `, $ and \ take a backslash; % is doubled so that it is no field code.
    // The value as a whole is then escaped as a desktop-entry string, which doubles every backslash
    // once more and writes control characters as escapes.
    std::string quoted = "\"";
    for (const char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';

    std::string value;
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

bool XDGLoginItem::isEnabled() {
    if (directory_.empty())
        return false;
    std::ifstream file(entryPath());
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    // Desktops switch an entry off without removing it.
    return entryValue(contents.str(), "Hidden") != "true" &&
           entryValue(contents.str(), "X-GNOME-Autostart-enabled") != "false";
}

bool XDGLoginItem::registerItem() {
    const std::optional<std::string> exec = execValue(executable_);
    if (directory_.empty() || !exec)
        return false;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return false;

    // Written beside the entry and renamed over it, so that a failed write leaves no half entry.
    const std::filesystem::path temporary = directory_ / (std::string(fileName) + ".new");
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << "[Desktop Entry]\n"
                "Type=Application\n"
                "Version=1.0\n"
                "Name=Clarivo\n"
                "Comment=Suggests corrections for the sentence you are typing\n"
                "Icon="
             << product::applicationID
             << "\n"
                "Exec="
             << *exec
             << "\n"
                "Terminal=false\n"
                "StartupNotify=false\n"
                "X-GNOME-Autostart-enabled=true\n";
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, entryPath(), error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool XDGLoginItem::unregisterItem() {
    if (directory_.empty())
        return false;
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    return !error;
}

} // namespace clarivo
