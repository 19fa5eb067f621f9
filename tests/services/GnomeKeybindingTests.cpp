// GNOME's custom keybindings, written through GSettings with Debian's own schemas into a settings
// backend held in memory: the user's real settings are never touched.
#include "app/platform/GnomeKeybinding.h"
#include "app/platform/HotKey.h"
#include "app/platform/ShortcutKeys.h"
#include "support/ManualLoop.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clarivo {
namespace {

constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* bindingSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* usersOwn = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

class GnomeKeybindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = g_memory_settings_backend_new();
        shortcuts = GnomeKeybinding::open("/usr/bin/clarivo", backend);
        if (!shortcuts)
            GTEST_SKIP() << "GNOME's keybinding schemas are not installed (gnome-settings-daemon-common)";
        list = g_settings_new_with_backend(listSchema, backend);
        // A binding of the user's own, which must survive whatever Clarivo does.
        users = binding(usersOwn);
        g_settings_set_string(users, "binding", "<Super>t");
        g_settings_set_string(users, "command", "gnome-terminal");
        setPaths({usersOwn});
        hotKey = std::make_unique<HotKey>(*shortcuts, loop, [] {});
    }
    void TearDown() override {
        hotKey.reset();
        shortcuts.reset();
        g_clear_object(&users);
        g_clear_object(&list);
        g_clear_object(&backend);
    }

    GSettings* binding(const char* path) const {
        return g_settings_new_with_backend_and_path(bindingSchema, backend, path);
    }
    std::string value(const char* path, const char* key) const {
        GSettings* settings = binding(path);
        gchar* text = g_settings_get_string(settings, key);
        std::string result = text;
        g_free(text);
        g_object_unref(settings);
        return result;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> result;
        gchar** strings = g_settings_get_strv(list, "custom-keybindings");
        for (gchar** path = strings; *path; ++path)
            result.emplace_back(*path);
        g_strfreev(strings);
        return result;
    }
    void setPaths(const std::vector<const char*>& values) {
        std::vector<const char*> strings(values);
        strings.push_back(nullptr);
        g_settings_set_strv(list, "custom-keybindings", strings.data());
    }
    void choose(const char* preset) {
        const ShortcutKeys* keys = shortcutKeys(preset);
        ASSERT_TRUE(keys);
        if (keys->claimsKeys())
            hotKey->registerKey(keys->keySym, keys->modifiers);
        else
            hotKey->unregister();
    }

    testing_support::ManualLoop loop;
    GSettingsBackend* backend = nullptr;
    GSettings* list = nullptr;
    GSettings* users = nullptr;
    std::unique_ptr<GnomeKeybinding> shortcuts;
    std::unique_ptr<HotKey> hotKey;
};

TEST_F(GnomeKeybindingTest, ChoosingAPresetWritesOnlyClarivosOwnBinding) {
    choose("ctrlOptSpace");
    EXPECT_EQ(paths(), (std::vector<std::string>{usersOwn, GnomeKeybinding::bindingPath}));
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "binding"), "<Control><Alt>space");
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "command"), "'/usr/bin/clarivo' --check-now");
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "name"), "Clarivo: Check now");

    // Another preset replaces the keys in the same place, listed once.
    choose("ctrlOptK");
    EXPECT_EQ(paths(), (std::vector<std::string>{usersOwn, GnomeKeybinding::bindingPath}));
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "binding"), "<Control><Alt>k");

    EXPECT_EQ(value(usersOwn, "binding"), "<Super>t");
    EXPECT_EQ(value(usersOwn, "command"), "gnome-terminal");
}

TEST_F(GnomeKeybindingTest, TurningTheShortcutOffDeletesTheBindingAndNothingElse) {
    choose("cmdShiftSemicolon");
    choose("off");
    EXPECT_EQ(paths(), (std::vector<std::string>{usersOwn}));
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "binding"), "");
    EXPECT_EQ(value(GnomeKeybinding::bindingPath, "command"), "");
    EXPECT_EQ(value(usersOwn, "binding"), "<Super>t");
}

TEST_F(GnomeKeybindingTest, QuittingDeletesTheBinding) {
    choose("ctrlOptSpace");
    hotKey.reset();
    EXPECT_EQ(paths(), (std::vector<std::string>{usersOwn}));
}

TEST_F(GnomeKeybindingTest, AStaleBindingFromAnEarlierRunIsReusedNotDuplicated) {
    setPaths({GnomeKeybinding::bindingPath, usersOwn});
    choose("ctrlOptK");
    EXPECT_EQ(paths(), (std::vector<std::string>{GnomeKeybinding::bindingPath, usersOwn}));
    choose("off");
    EXPECT_EQ(paths(), (std::vector<std::string>{usersOwn}));
}

} // namespace
} // namespace clarivo
