#pragma once

#include "app/platform/LoginItemInterface.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace clarivo {

// An XDG autostart entry that starts this executable at login.
class XDGLoginItem final : public LoginItemInterface {
public:
    static constexpr std::string_view fileName = "app.clarivo.Clarivo.desktop";

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart when it is unset or not absolute), and
    // `installedExecutable` when it is there, else the running executable.
    static XDGLoginItem forCurrentUser(const std::string& installedExecutable);
    // The Exec value that runs `executable` with no arguments, quoted so that no character of the
    // path is taken as a field code, a separator or an escape; none for a path that is not an
    // absolute path in UTF-8, which a desktop entry cannot hold.
    static std::optional<std::string> execValue(std::string_view executable);

    XDGLoginItem(std::filesystem::path autostartDirectory, std::string executable);

    bool isEnabled() override;
    bool registerItem() override;
    bool unregisterItem() override;

    std::filesystem::path entryPath() const { return directory_ / fileName; }

private:
    std::filesystem::path directory_;
    std::string executable_;
};

} // namespace clarivo
