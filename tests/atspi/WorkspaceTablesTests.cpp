#include "capture/atspi/DesktopEntries.h"
#include "capture/atspi/KnownApplications.h"
#include "capture/atspi/LinuxWorkspace.h"
#include "core/AppAllowlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace clarivo::atspi {
namespace {

namespace fs = std::filesystem;

TEST(KnownApplicationsTest, MapsLinuxApplicationsOntoTheBuiltInIdentifiers) {
    EXPECT_EQ(allowlistIdentifier("firefox"), "org.mozilla.firefox");
    EXPECT_EQ(allowlistIdentifier("firefox-esr"), "org.mozilla.firefox");
    EXPECT_EQ(allowlistIdentifier("google-chrome"), "com.google.Chrome");
    EXPECT_EQ(allowlistIdentifier("org.telegram.desktop"), "org.telegram.desktop");
    EXPECT_EQ(allowlistIdentifier("com.slack.Slack"), "com.tinyspeck.slackmacgap");
    EXPECT_EQ(allowlistIdentifier("Discord"), "com.hnc.Discord");
    EXPECT_EQ(allowlistIdentifier("chromium"), "org.chromium.Chromium");
    EXPECT_EQ(allowlistIdentifier("org.gnome.TextEditor"), "org.gnome.TextEditor");
}

TEST(KnownApplicationsTest, EveryMappedIdentifierIsOneTheAllowlistKnows) {
    AppAllowlist defaults;
    for (const char* id :
         {"firefox", "google-chrome", "microsoft-edge", "brave-browser", "opera", "slack", "telegram-desktop",
          "discord", "zoom", "teams-for-linux", "notion-app", "whatsapp-for-linux", "caprine", "coccoc"})
        EXPECT_TRUE(defaults.isAllowed(allowlistIdentifier(id), std::string("app.clarivo.Clarivo"))) << id;
    for (const char* id : {"bitwarden", "1password", "seahorse", "gnome-control-center", "systemsettings"})
        EXPECT_TRUE(AppAllowlist::blocked().contains(allowlistIdentifier(id))) << id;
}

class DesktopEntriesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/clarivo-entries.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
        fs::create_directories(root / "home/applications/vendor");
        fs::create_directories(root / "system/applications");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const fs::path& file, const std::string& keys) {
        std::ofstream(root / file) << "[Desktop Entry]\nType=Application\n" << keys;
    }

    DesktopEntries entries() { return DesktopEntries({root / "home", root / "system"}); }

    fs::path root;
};

TEST_F(DesktopEntriesTest, NamesEntriesByTheirPathBelowTheApplicationsDirectory) {
    write("home/applications/vendor/editor.desktop", "Name=Vendor Editor\n");
    std::optional<DesktopEntry> entry = entries().byID("vendor-editor");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Vendor Editor");
    EXPECT_EQ(entries().byFileOrID((root / "home/applications/vendor/editor.desktop").string())->id,
              "vendor-editor");
    EXPECT_EQ(entries().byFileOrID("vendor-editor.desktop")->id, "vendor-editor");
}

TEST_F(DesktopEntriesTest, TheFirstDirectoryHoldingAnIdWins) {
    write("home/applications/notes.desktop", "Name=Mine\n");
    write("system/applications/notes.desktop", "Name=System\n");
    EXPECT_EQ(entries().byID("notes")->name, "Mine");
}

TEST_F(DesktopEntriesTest, FindsEntriesByWindowClassAndExecutable) {
    write("system/applications/chat.desktop",
          "Name=Chat\nStartupWMClass=ChatApp\nExec=/bin/true --flag %U\n");
    write("system/applications/hidden.desktop", "Name=Helper\nNoDisplay=true\nExec=env LANG=C /bin/false\n");
    EXPECT_EQ(entries().byWMClass("chatapp")->id, "chat");
    EXPECT_EQ(entries().byExecutable(fs::canonical("/bin/true"))->id, "chat");
    std::optional<DesktopEntry> hidden = entries().byExecutable(fs::canonical("/bin/false"));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_FALSE(entries().byWMClass(""));
    EXPECT_FALSE(entries().byID("missing"));
}

TEST_F(DesktopEntriesTest, IgnoresWhatIsNotAnApplicationEntry) {
    std::ofstream(root / "system/applications/link.desktop") << "[Desktop Entry]\nType=Link\nName=Link\n";
    std::ofstream(root / "system/applications/broken.desktop") << "not a key file\n";
    EXPECT_FALSE(entries().byID("link"));
    EXPECT_FALSE(entries().byID("broken"));
}

TEST(OpenAddressTest, OpensOnlyAddressesWithASchemeThatCannotPassForAnOption) {
    EXPECT_TRUE(LinuxWorkspace::isOpenableAddress("https://example.org/privacy"));
    EXPECT_TRUE(LinuxWorkspace::isOpenableAddress("mailto:help@example.org"));
    EXPECT_FALSE(LinuxWorkspace::isOpenableAddress(""));
    EXPECT_FALSE(LinuxWorkspace::isOpenableAddress("--help"));
    EXPECT_FALSE(LinuxWorkspace::isOpenableAddress("/etc/passwd"));
    EXPECT_FALSE(LinuxWorkspace::isOpenableAddress("https://example.org/\nsecond"));
    EXPECT_FALSE(LinuxWorkspace::isOpenableAddress("1http://example.org"));
}

} // namespace
} // namespace clarivo::atspi
