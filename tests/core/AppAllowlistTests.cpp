#include "core/AppAllowlist.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using App = AppAllowlist::App;
const std::optional<std::string> noOwnID;

TEST(AppAllowlistTest, DefaultsAndBlockedTables) {
    const std::vector<App>& defaults = AppAllowlist::defaults();
    ASSERT_EQ(defaults.size(), 30u);
    EXPECT_EQ(defaults.front(), (App{"com.apple.Safari", "Safari"}));
    EXPECT_EQ(defaults[7], (App{"com.coccoc.Coccoc", "Cốc Cốc"}));
    EXPECT_EQ(defaults.back(), (App{"com.apple.reminders", "Reminders"}));
    for (const char* identifier :
         {"com.apple.keychainaccess", "com.apple.Passwords", "com.1password.1password",
          "com.agilebits.onepassword7", "com.bitwarden.desktop", "com.lastpass.LastPass",
          "com.dashlane.dashlanephonefinal", "com.apple.systempreferences"})
        EXPECT_TRUE(AppAllowlist::blocked().contains(identifier)) << identifier;
    EXPECT_TRUE(AppAllowlist().allApps() == defaults);
}

TEST(AppAllowlistTest, LinuxPasswordManagersAndSettingsAreNeverReadNorAdded) {
    // Desktop-entry ids, Flatpak ids and executable names as Debian and Flathub ship them.
    const char* identifiers[] = {"org.keepassxc.KeePassXC",
                                 "keepassxc",
                                 "keepass2",
                                 "org.kde.kwalletmanager5",
                                 "kwalletmanager5",
                                 "org.gnome.seahorse.Application",
                                 "seahorse",
                                 "org.gnome.World.Secrets",
                                 "bitwarden",
                                 "com.bitwarden.desktop",
                                 "1password",
                                 "enpass",
                                 "Enpass",
                                 "qtpass",
                                 "gopass",
                                 "org.gnome.Settings",
                                 "gnome-control-center",
                                 "systemsettings",
                                 "org.kde.systemsettings",
                                 "xfce-settings-manager",
                                 "xfce4-settings-manager"};
    for (const char* identifier : identifiers) {
        AppAllowlist allowlist;
        allowlist.added.push_back({identifier, "Stored"});
        EXPECT_FALSE(allowlist.isAllowed(identifier, noOwnID)) << identifier;
        AppAllowlist fresh;
        fresh.setAllowed({identifier, "Manager"}, true);
        EXPECT_EQ(fresh, AppAllowlist()) << identifier;
    }
    for (const AppAllowlist::BlockedApp& app : AppAllowlist::blockedApps()) {
        EXPECT_FALSE(app.identifiers.empty()) << app.name;
        for (std::string_view executable : app.executables)
            EXPECT_TRUE(AppAllowlist::blocked().contains(executable)) << executable;
    }
}

TEST(AppAllowlistTest, IsAllowedGates) {
    AppAllowlist allowlist;
    allowlist.added = {{"com.1password.1password", "1Password"}, {"org.clarivo.Clarivo", "Clarivo"}};
    const std::optional<std::string> own = "org.clarivo.Clarivo";
    struct Case {
        std::optional<std::string> bundleID;
        bool allowed;
    } cases[] = {
        {std::nullopt, false},
        {"", false},
        {"org.clarivo.Clarivo", false}, // own identifier, even when stored data added it
        {"com.1password.1password", false},
        {"com.apple.Safari", true},
        {"com.apple.safari", false}, // case-sensitive
        {"org.sample.Editor", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(allowlist.isAllowed(test.bundleID, own), test.allowed) << test.bundleID.value_or("<none>");
}

TEST(AppAllowlistTest, DisablingAndEnablingADefaultLeavesAdditionsAlone) {
    AppAllowlist allowlist;
    allowlist.added = {{"org.sample.Editor", "Editor"}};
    allowlist.setAllowed(App{"com.apple.mail", "Mail"}, false);
    EXPECT_EQ(allowlist.disabledDefaults, std::set<std::string>{"com.apple.mail"});
    EXPECT_FALSE(allowlist.isAllowed("com.apple.mail", noOwnID));
    allowlist.setAllowed(App{"com.apple.mail", "Mail"}, true);
    EXPECT_TRUE(allowlist.disabledDefaults.empty());
    EXPECT_TRUE(allowlist.isAllowed("com.apple.mail", noOwnID));
    EXPECT_EQ(allowlist.added, (std::vector<App>{{"org.sample.Editor", "Editor"}}));
}

TEST(AppAllowlistTest, BlockedApplicationsCannotBeAdded) {
    AppAllowlist allowlist;
    allowlist.setAllowed(App{"com.bitwarden.desktop", "Bitwarden"}, true);
    EXPECT_EQ(allowlist, AppAllowlist());
}

TEST(AppAllowlistTest, ABlockedEntryRefusesTheProgramKnownByItsPathToo) {
    AppAllowlist allowlist;
    for (const std::string& blocked : AppAllowlist::blocked()) {
        for (const std::string& program : {"exe:/usr/bin/" + blocked, "exe:/opt/Vendor/" + blocked}) {
            EXPECT_TRUE(AppAllowlist::isBlocked(program)) << program;
            allowlist.added.push_back(App{program, blocked});
            EXPECT_FALSE(allowlist.isAllowed(program, noOwnID)) << program;
        }
    }
    for (const char* readable :
         {"exe:/usr/bin/editor", "exe:/", "exe:", "org.sample.exe:/com.bitwarden.desktop"})
        EXPECT_FALSE(AppAllowlist::isBlocked(readable)) << readable;

    AppAllowlist fresh;
    fresh.setAllowed(App{"exe:/opt/Vendor/com.bitwarden.desktop", "Bitwarden"}, true);
    fresh.setAllowed(App{"exe:/usr/bin/editor", "editor"}, true);
    EXPECT_EQ(fresh.added, (std::vector<App>{{"exe:/usr/bin/editor", "editor"}}));
    EXPECT_TRUE(fresh.isAllowed("exe:/usr/bin/editor", noOwnID));
}

TEST(AppAllowlistTest, AnApplicationWithoutAnIdentifierIsNeverStored) {
    EXPECT_FALSE(AppAllowlist::canBeAllowed(""));
    EXPECT_FALSE(AppAllowlist::canBeAllowed("com.1password.1password"));
    EXPECT_TRUE(AppAllowlist::canBeAllowed("org.sample.Editor"));

    AppAllowlist allowlist;
    allowlist.setAllowed(App{"", "zenity"}, true);
    EXPECT_EQ(allowlist, AppAllowlist());

    std::optional<AppAllowlist> decoded = json::decode<AppAllowlist>(
        R"({"disabledDefaults":[],"added":[{"bundleID":"","name":"zenity"},{"bundleID":"a","name":"A"}]})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->added, (std::vector<App>{{"a", "A"}}));
}

TEST(AppAllowlistTest, AddingKeepsTheFirstEntryAndRemovingTakesEveryCopy) {
    AppAllowlist allowlist;
    allowlist.setAllowed(App{"org.sample.Editor", "Editor"}, true);
    allowlist.setAllowed(App{"org.sample.Editor", "Renamed"}, true);
    allowlist.setAllowed(App{"org.sample.Notes", "Notes2"}, true);
    EXPECT_EQ(allowlist.added,
              (std::vector<App>{{"org.sample.Editor", "Editor"}, {"org.sample.Notes", "Notes2"}}));

    allowlist.added.insert(allowlist.added.begin(), App{"org.sample.Notes", "Old name"});
    allowlist.setAllowed(App{"org.sample.Notes", "whatever"}, false);
    EXPECT_EQ(allowlist.added, (std::vector<App>{{"org.sample.Editor", "Editor"}}));
}

TEST(AppAllowlistTest, AnAddedDefaultBeatsItsDisabledStateAndIsListedAgainUnderAnotherName) {
    AppAllowlist allowlist;
    allowlist.disabledDefaults = {"com.apple.mail", "com.apple.Notes"};
    allowlist.added = {{"com.apple.mail", "Apple Mail"}, {"com.apple.Notes", "Notes"}};
    EXPECT_TRUE(allowlist.isAllowed("com.apple.mail", noOwnID));
    std::vector<App> all = allowlist.allApps();
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all.back(), (App{"com.apple.mail", "Apple Mail"}));
}

TEST(AppAllowlistTest, JsonRoundTripAndRequiredKeys) {
    AppAllowlist allowlist;
    allowlist.setAllowed(App{"com.apple.mail", "Mail"}, false);
    allowlist.setAllowed(App{"org.sample.Editor", "Editor"}, true);
    std::string encoded = json::encode(allowlist);
    EXPECT_EQ(
        encoded,
        R"({"added":[{"bundleID":"org.sample.Editor","name":"Editor"}],"disabledDefaults":["com.apple.mail"]})");
    EXPECT_EQ(json::decode<AppAllowlist>(encoded), allowlist);
    EXPECT_EQ(std::hash<AppAllowlist>{}(*json::decode<AppAllowlist>(encoded)),
              std::hash<AppAllowlist>{}(allowlist));

    EXPECT_EQ(json::decode<AppAllowlist>(R"({"disabledDefaults":[],"added":[],"extra":1})"), AppAllowlist());
    for (const char* broken :
         {R"({"disabledDefaults":[]})", R"({"added":[]})",
          R"({"disabledDefaults":[],"added":[{"bundleID":"a"}]})", R"({"disabledDefaults":[1],"added":[]})",
          R"({"disabledDefaults":{},"added":[]})", "\xFF"})
        EXPECT_FALSE(json::decode<AppAllowlist>(broken)) << broken;
}

} // namespace
} // namespace clarivo
