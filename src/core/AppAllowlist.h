#pragma once

#include "core/JsonCoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo {

// Which applications may be read: the built-in defaults less those switched off, plus the
// user's additions. Password managers and the system settings are never read.
struct AppAllowlist {
    struct App {
        std::string bundleID;
        std::string name;

        json::Json toJson() const;
        static std::optional<App> fromJson(const json::Json& value);

        friend bool operator==(const App&, const App&) = default;
    };

    // An application that is never read, with every identifier it carries: bundle identifiers,
    // desktop-entry ids, Flatpak and Snap ids, and the names of its executables.
    struct BlockedApp {
        std::string_view name;
        std::vector<std::string_view> identifiers;
        std::vector<std::string_view> executables;
    };

    // The identifier of a program known by nothing but its path: this prefix, then the path.
    static constexpr std::string_view programPrefix = "exe:";

    std::set<std::string> disabledDefaults;
    std::vector<App> added;

    static const std::vector<App>& defaults();
    // Password managers, key stores and the system settings of macOS, GNOME, KDE and Xfce.
    static const std::vector<BlockedApp>& blockedApps();
    // Every identifier and executable name of `blockedApps`.
    static const std::set<std::string, std::less<>>& blocked();
    // Blocked under any of its forms: the identifier itself or, for a program known by its
    // path, the program's file name.
    static bool isBlocked(std::string_view bundleID);
    // Whether pressing Allow could ever make the application read: it has an identifier, and
    // that identifier is not blocked.
    static bool canBeAllowed(std::string_view bundleID);

    bool isAllowed(const std::optional<std::string>& bundleID,
                   const std::optional<std::string>& ownBundleID) const;
    // The defaults in order, then the additions that are not themselves a default entry.
    std::vector<App> allApps() const;
    // An app without an identifier could never match: it is not stored.
    void setAllowed(const App& app, bool allowed);

    json::Json toJson() const;
    // Stored entries without an identifier are dropped.
    static std::optional<AppAllowlist> fromJson(const json::Json& value);

    friend bool operator==(const AppAllowlist&, const AppAllowlist&) = default;
};

} // namespace clarivo

template <> struct std::hash<clarivo::AppAllowlist::App> {
    std::size_t operator()(const clarivo::AppAllowlist::App& app) const noexcept;
};

template <> struct std::hash<clarivo::AppAllowlist> {
    std::size_t operator()(const clarivo::AppAllowlist& allowlist) const noexcept;
};
