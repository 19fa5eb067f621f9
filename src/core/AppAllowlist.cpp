#include "core/AppAllowlist.h"

#include "core/HashCombine.h"

#include <algorithm>
#include <functional>

namespace clarivo {
namespace {

bool hasBundleID(const std::vector<AppAllowlist::App>& apps, std::string_view bundleID) {
    return std::any_of(apps.begin(), apps.end(),
                       [bundleID](const AppAllowlist::App& app) { return app.bundleID == bundleID; });
}

} // namespace

const std::vector<AppAllowlist::App>& AppAllowlist::defaults() {
    static const std::vector<App> apps{
        {"com.apple.Safari", "Safari"},
        {"com.google.Chrome", "Google Chrome"},
        {"com.microsoft.edgemac", "Microsoft Edge"},
        {"org.mozilla.firefox", "Firefox"},
        {"company.thebrowser.Browser", "Arc"},
        {"com.brave.Browser", "Brave"},
        {"com.operasoftware.Opera", "Opera"},
        {"com.coccoc.Coccoc", "Cốc Cốc"},
        {"com.apple.mail", "Mail"},
        {"com.microsoft.Outlook", "Outlook"},
        {"com.apple.MobileSMS", "Messages"},
        {"com.tinyspeck.slackmacgap", "Slack"},
        {"com.vng.zalo", "Zalo"},
        {"ru.keepcoder.Telegram", "Telegram"},
        {"org.telegram.desktop", "Telegram Desktop"},
        {"net.whatsapp.WhatsApp", "WhatsApp"},
        {"com.facebook.archon", "Messenger"},
        {"com.hnc.Discord", "Discord"},
        {"com.microsoft.teams2", "Microsoft Teams"},
        {"us.zoom.xos", "Zoom"},
        {"com.apple.Notes", "Notes"},
        {"com.apple.TextEdit", "TextEdit"},
        {"com.apple.iWork.Pages", "Pages"},
        {"com.apple.iWork.Keynote", "Keynote"},
        {"com.microsoft.Word", "Microsoft Word"},
        {"com.microsoft.Powerpoint", "PowerPoint"},
        {"com.microsoft.onenote.mac", "OneNote"},
        {"notion.id", "Notion"},
        {"com.openai.chat", "ChatGPT"},
        {"com.apple.reminders", "Reminders"},
    };
    return apps;
}

const std::vector<AppAllowlist::BlockedApp>& AppAllowlist::blockedApps() {
    static const std::vector<BlockedApp> apps{
        {"Keychain Access", {"com.apple.keychainaccess"}, {}},
        {"Passwords", {"com.apple.Passwords"}, {}},
        {"1Password",
         {"com.1password.1password", "com.agilebits.onepassword7", "1password",
          "com.onepassword.OnePassword"},
         {"1password"}},
        {"Bitwarden", {"com.bitwarden.desktop", "bitwarden", "bitwarden_bitwarden"}, {"bitwarden"}},
        {"LastPass", {"com.lastpass.LastPass"}, {}},
        {"Dashlane", {"com.dashlane.dashlanephonefinal"}, {}},
        {"KeePassXC", {"org.keepassxc.KeePassXC", "keepassxc", "keepassxc_keepassxc"}, {"keepassxc"}},
        {"KeePassX", {"keepassx", "org.keepassx.KeePassX"}, {"keepassx"}},
        {"KeePass", {"keepass2", "keepass", "org.keepass.KeePass"}, {"keepass2", "KeePass.exe"}},
        {"KWalletManager",
         {"org.kde.kwalletmanager5", "org.kde.kwalletmanager", "kwalletmanager5", "kwalletmanager",
          "kwalletmanager5-kwalletd", "kwalletmanager_kwalletd"},
         {"kwalletmanager5", "kwalletmanager"}},
        {"Passwords and Keys", {"org.gnome.seahorse.Application", "seahorse"}, {"seahorse"}},
        {"Secrets",
         {"org.gnome.World.Secrets", "org.gnome.PasswordSafe", "gnome-passwordsafe", "secrets"},
         {"secrets", "gnome-passwordsafe"}},
        {"Enpass", {"enpass", "in.sinew.Enpass", "enpass_enpass"}, {"Enpass", "enpass"}},
        {"QtPass", {"qtpass", "org.qtpass.QtPass", "QtPass"}, {"qtpass"}},
        {"pass",
         {"gopass", "rofi-pass", "passmenu", "tessen"},
         {"pass", "gopass", "rofi-pass", "passmenu", "tessen"}},
        {"KeeWeb", {"keeweb", "net.antelle.keeweb"}, {"keeweb", "KeeWeb"}},
        {"System Settings", {"com.apple.systempreferences"}, {}},
        {"GNOME Settings",
         {"org.gnome.Settings", "gnome-control-center", "org.gnome.ControlCenter"},
         {"gnome-control-center"}},
        {"KDE System Settings",
         {"systemsettings", "org.kde.systemsettings", "kdesystemsettings", "systemsettings5"},
         {"systemsettings", "systemsettings5", "kcmshell5", "kcmshell6"}},
        {"Xfce Settings Manager",
         {"xfce-settings-manager", "xfce4-settings-manager", "org.xfce.settings.manager"},
         {"xfce4-settings-manager"}},
    };
    return apps;
}

const std::set<std::string, std::less<>>& AppAllowlist::blocked() {
    static const std::set<std::string, std::less<>> identifiers = [] {
        std::set<std::string, std::less<>> all;
        for (const BlockedApp& app : blockedApps()) {
            all.insert(app.identifiers.begin(), app.identifiers.end());
            all.insert(app.executables.begin(), app.executables.end());
        }
        return all;
    }();
    return identifiers;
}

bool AppAllowlist::isBlocked(std::string_view bundleID) {
    if (blocked().contains(bundleID))
        return true;
    if (bundleID.substr(0, programPrefix.size()) != programPrefix)
        return false;
    std::string_view program = bundleID.substr(programPrefix.size());
    std::size_t slash = program.rfind('/');
    std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
    return !name.empty() && blocked().contains(name);
}

bool AppAllowlist::canBeAllowed(std::string_view bundleID) {
    return !bundleID.empty() && !isBlocked(bundleID);
}

bool AppAllowlist::isAllowed(const std::optional<std::string>& bundleID,
                             const std::optional<std::string>& ownBundleID) const {
    if (!bundleID || bundleID->empty())
        return false;
    if (ownBundleID && *ownBundleID == *bundleID)
        return false;
    if (isBlocked(*bundleID))
        return false;
    if (hasBundleID(added, *bundleID))
        return true;
    if (hasBundleID(defaults(), *bundleID))
        return !disabledDefaults.contains(*bundleID);
    return false;
}

std::vector<AppAllowlist::App> AppAllowlist::allApps() const {
    const std::vector<App>& builtIn = defaults();
    std::vector<App> apps = builtIn;
    for (const App& app : added) {
        if (std::find(builtIn.begin(), builtIn.end(), app) == builtIn.end())
            apps.push_back(app);
    }
    return apps;
}

void AppAllowlist::setAllowed(const App& app, bool allowed) {
    if (!canBeAllowed(app.bundleID))
        return;
    if (hasBundleID(defaults(), app.bundleID)) {
        if (allowed)
            disabledDefaults.erase(app.bundleID);
        else
            disabledDefaults.insert(app.bundleID);
        return;
    }
    if (allowed) {
        if (!hasBundleID(added, app.bundleID))
            added.push_back(app);
        return;
    }
    std::erase_if(added, [&app](const App& entry) { return entry.bundleID == app.bundleID; });
}

json::Json AppAllowlist::App::toJson() const {
    return json::Json{{"bundleID", bundleID}, {"name", name}};
}

std::optional<AppAllowlist::App> AppAllowlist::App::fromJson(const json::Json& value) {
    App app;
    if (!json::readRequired(value, "bundleID", app.bundleID) || !json::readRequired(value, "name", app.name))
        return std::nullopt;
    return app;
}

json::Json AppAllowlist::toJson() const {
    return json::Json{{"disabledDefaults", disabledDefaults}, {"added", json::toJsonArray(added)}};
}

std::optional<AppAllowlist> AppAllowlist::fromJson(const json::Json& value) {
    AppAllowlist allowlist;
    std::vector<std::string> disabled;
    if (!json::readRequired(value, "disabledDefaults", disabled) ||
        !json::readRequired(value, "added", allowlist.added))
        return std::nullopt;
    allowlist.disabledDefaults.insert(disabled.begin(), disabled.end());
    std::erase_if(allowlist.added, [](const App& app) { return app.bundleID.empty(); });
    return allowlist;
}

} // namespace clarivo

std::size_t
std::hash<clarivo::AppAllowlist::App>::operator()(const clarivo::AppAllowlist::App& app) const noexcept {
    std::size_t seed = std::hash<std::string>{}(app.bundleID);
    clarivo::hashCombine(seed, std::hash<std::string>{}(app.name));
    return seed;
}

std::size_t
std::hash<clarivo::AppAllowlist>::operator()(const clarivo::AppAllowlist& allowlist) const noexcept {
    std::size_t seed = 0;
    for (const std::string& bundleID : allowlist.disabledDefaults)
        clarivo::hashCombine(seed, std::hash<std::string>{}(bundleID));
    for (const clarivo::AppAllowlist::App& app : allowlist.added)
        clarivo::hashCombine(seed, std::hash<clarivo::AppAllowlist::App>{}(app));
    return seed;
}
