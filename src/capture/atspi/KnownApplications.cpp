#include "capture/atspi/KnownApplications.h"

#include "core/AppAllowlist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace clarivo::atspi {
namespace {

struct KnownApplication {
    std::string_view linuxID;
    std::string_view identifier;
};

// Debian package desktop ids, vendors' .deb/.rpm ids, Flathub ids and snap names.
constexpr std::array knownApplications{
    KnownApplication{"firefox", "org.mozilla.firefox"},
    KnownApplication{"firefox-esr", "org.mozilla.firefox"},
    KnownApplication{"org.mozilla.firefox", "org.mozilla.firefox"},
    KnownApplication{"firefox_firefox", "org.mozilla.firefox"},
    KnownApplication{"google-chrome", "com.google.Chrome"},
    KnownApplication{"google-chrome-stable", "com.google.Chrome"},
    KnownApplication{"google-chrome-beta", "com.google.Chrome"},
    KnownApplication{"com.google.chrome", "com.google.Chrome"},
    // Chromium is its own product, known by the identifier it has elsewhere; it is not a default.
    KnownApplication{"chromium", "org.chromium.Chromium"},
    KnownApplication{"chromium-browser", "org.chromium.Chromium"},
    KnownApplication{"org.chromium.chromium", "org.chromium.Chromium"},
    KnownApplication{"microsoft-edge", "com.microsoft.edgemac"},
    KnownApplication{"microsoft-edge-stable", "com.microsoft.edgemac"},
    KnownApplication{"com.microsoft.edge", "com.microsoft.edgemac"},
    KnownApplication{"brave-browser", "com.brave.Browser"},
    KnownApplication{"com.brave.browser", "com.brave.Browser"},
    KnownApplication{"opera", "com.operasoftware.Opera"},
    KnownApplication{"com.opera.opera", "com.operasoftware.Opera"},
    KnownApplication{"vivaldi-stable", "com.vivaldi.Vivaldi"},
    KnownApplication{"vivaldi", "com.vivaldi.Vivaldi"},
    KnownApplication{"com.vivaldi.vivaldi", "com.vivaldi.Vivaldi"},
    KnownApplication{"coccoc", "com.coccoc.Coccoc"},
    KnownApplication{"slack", "com.tinyspeck.slackmacgap"},
    KnownApplication{"com.slack.slack", "com.tinyspeck.slackmacgap"},
    KnownApplication{"telegramdesktop", "org.telegram.desktop"},
    KnownApplication{"telegram-desktop", "org.telegram.desktop"},
    KnownApplication{"org.telegram.desktop", "org.telegram.desktop"},
    KnownApplication{"discord", "com.hnc.Discord"},
    KnownApplication{"com.discordapp.discord", "com.hnc.Discord"},
    KnownApplication{"zoom", "us.zoom.xos"},
    KnownApplication{"us.zoom.zoom", "us.zoom.xos"},
    KnownApplication{"teams-for-linux", "com.microsoft.teams2"},
    KnownApplication{"com.github.ismaelmartinez.teams_for_linux", "com.microsoft.teams2"},
    KnownApplication{"microsoft-teams", "com.microsoft.teams2"},
    KnownApplication{"notion-app", "notion.id"},
    KnownApplication{"notion-app-enhanced", "notion.id"},
    KnownApplication{"notion", "notion.id"},
    KnownApplication{"whatsapp-for-linux", "net.whatsapp.WhatsApp"},
    KnownApplication{"com.github.eneshecan.whatsappforlinux", "net.whatsapp.WhatsApp"},
    KnownApplication{"whatsapp-desktop", "net.whatsapp.WhatsApp"},
    KnownApplication{"caprine", "com.facebook.archon"},
    KnownApplication{"com.sindresorhus.caprine", "com.facebook.archon"},
    KnownApplication{"chatgpt-desktop", "com.openai.chat"},
    // Password managers and the system settings map onto the identifiers that are never read.
    KnownApplication{"1password", "com.1password.1password"},
    KnownApplication{"bitwarden", "com.bitwarden.desktop"},
    KnownApplication{"com.bitwarden.desktop", "com.bitwarden.desktop"},
    KnownApplication{"org.gnome.seahorse.application", "com.apple.keychainaccess"},
    KnownApplication{"seahorse", "com.apple.keychainaccess"},
    KnownApplication{"org.gnome.settings", "com.apple.systempreferences"},
    KnownApplication{"gnome-control-center", "com.apple.systempreferences"},
    KnownApplication{"systemsettings", "com.apple.systempreferences"},
    KnownApplication{"kdesystemsettings", "com.apple.systempreferences"},
    KnownApplication{"xfce-settings-manager", "com.apple.systempreferences"},
};

std::string lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::string allowlistIdentifier(std::string_view desktopEntryID) {
    std::string_view name = desktopEntryID;
    // A program known by its path is known by its file name.
    if (name.substr(0, AppAllowlist::programPrefix.size()) == AppAllowlist::programPrefix)
        name = name.substr(name.rfind('/') + 1);
    std::string key = lowercase(name);
    for (const KnownApplication& known : knownApplications) {
        if (known.linuxID == key)
            return std::string(known.identifier);
    }
    return std::string(desktopEntryID);
}

} // namespace clarivo::atspi
