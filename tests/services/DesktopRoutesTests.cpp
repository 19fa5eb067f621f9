// What the environment says about the session, and which shortcut routes and Qt platform follow.
#include "app/platform/DesktopSession.h"
#include "app/platform/GnomeKeybinding.h"
#include "app/platform/KGlobalAccelShortcuts.h"
#include "app/platform/PortalGlobalShortcuts.h"
#include "app/platform/ShortcutKeys.h"
#include "app/platform/SystemShortcuts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace clarivo {
namespace {

using Environment = std::map<std::string, std::string>;

DesktopSession sessionOf(const Environment& environment) {
    return DesktopSession::fromEnvironment([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

const Environment gnomeWayland{{"WAYLAND_DISPLAY", "wayland-0"},
                               {"DISPLAY", ":0"},
                               {"XDG_SESSION_TYPE", "wayland"},
                               {"XDG_CURRENT_DESKTOP", "GNOME"}};

TEST(DesktopSessionTest, ReadsTheSessionFromTheEnvironment) {
    struct Case {
        const char* name;
        Environment environment;
        bool wayland;
        bool x11Display;
        bool prefersXwayland;
    };
    const std::vector<Case> cases{
        {"Wayland with Xwayland", gnomeWayland, true, true, true},
        {"Wayland by session type only",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
         true,
         true,
         true},
        {"Wayland without Xwayland", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, false, false},
        {"the user chose the plugin",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         true,
         true,
         false},
        {"an empty choice is none",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
         true,
         true,
         true},
        {"X11", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, false, true, false},
        {"no display at all", {}, false, false, false},
    };
    for (const Case& c : cases) {
        const DesktopSession session = sessionOf(c.environment);
        EXPECT_EQ(session.wayland, c.wayland) << c.name;
        EXPECT_EQ(session.x11Display, c.x11Display) << c.name;
        EXPECT_EQ(session.prefersXwayland(), c.prefersXwayland) << c.name;
    }
}

TEST(DesktopSessionTest, NamesDesktopsInAnyCaseFromTheColonList) {
    const DesktopSession session = sessionOf({{"XDG_CURRENT_DESKTOP", "ubuntu::GNOME"}});
    EXPECT_EQ(session.desktops, (std::vector<std::string>{"ubuntu", "GNOME"}));
    EXPECT_TRUE(session.is("gnome"));
    EXPECT_FALSE(session.is("KDE"));
    EXPECT_FALSE(session.is("GNOM"));
}

TEST(ShortcutRoutesTest, FollowTheDesktopAndTheDisplayServer) {
    using R = ShortcutRoute;
    struct Case {
        const char* name;
        Environment environment;
        std::vector<ShortcutRoute> routes;
    };
    const std::vector<Case> cases{
        {"KDE on Wayland",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         {R::kdeGlobalAccel, R::desktopPortal}},
        {"KDE on X11",
         {{"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         {R::kdeGlobalAccel, R::x11KeyGrab}},
        {"GNOME on Wayland", gnomeWayland, {R::gnomeKeybinding, R::desktopPortal}},
        {"GNOME on X11", {{"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, {R::x11KeyGrab}},
        // Xwayland's key grab sees no key while a Wayland application has the focus.
        {"sway",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "sway"}},
         {R::desktopPortal}},
        {"an X11 window manager", {{"DISPLAY", ":0"}}, {R::x11KeyGrab}},
        {"no display", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcutRoutes(sessionOf(c.environment)), c.routes) << c.name;
}

TEST(ShortcutNamesTest, EveryPresetHasItsNameForGnomeKdeAndThePortal) {
    struct Case {
        const char* preset;
        const char* gnome;
        int qt;
        const char* portal;
    };
    const std::vector<Case> cases{
        {"ctrlOptSpace", "<Control><Alt>space", 0x04000000 | 0x08000000 | 0x20, "CTRL+ALT+space"},
        {"ctrlOptK", "<Control><Alt>k", 0x04000000 | 0x08000000 | 0x4b, "CTRL+ALT+k"},
        {"cmdShiftSemicolon", "<Shift><Super>semicolon", 0x02000000 | 0x10000000 | 0x3b,
         "SHIFT+LOGO+semicolon"},
    };
    for (const Case& c : cases) {
        const ShortcutKeys* keys = shortcutKeys(c.preset);
        ASSERT_TRUE(keys) << c.preset;
        EXPECT_EQ(GnomeKeybinding::accelerator(keys->keySym, keys->modifiers), c.gnome) << c.preset;
        EXPECT_EQ(KGlobalAccelShortcuts::qtKey(keys->keySym, keys->modifiers), c.qt) << c.preset;
        EXPECT_EQ(PortalGlobalShortcuts::trigger(keys->keySym, keys->modifiers), c.portal) << c.preset;
    }
    // A key neither can name claims nothing rather than something else.
    EXPECT_EQ(GnomeKeybinding::accelerator(0xff0d, x11_modifier::control), "");
    EXPECT_EQ(KGlobalAccelShortcuts::qtKey(0xff0d, x11_modifier::control), 0);
    EXPECT_EQ(PortalGlobalShortcuts::trigger(0xff0d, x11_modifier::control), "");
}

TEST(ShortcutNamesTest, TheCommandKeepsAProgramPathWhole) {
    EXPECT_EQ(GnomeKeybinding::checkNowCommand("/usr/bin/clarivo"), "'/usr/bin/clarivo' --check-now");
    EXPECT_EQ(GnomeKeybinding::checkNowCommand("/opt/my apps/it's/clarivo"),
              "'/opt/my apps/it'\\''s/clarivo' --check-now");
}

} // namespace
} // namespace clarivo
