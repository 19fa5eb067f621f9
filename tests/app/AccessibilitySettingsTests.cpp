#include "app/platform/AccessibilitySettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace clarivo {
namespace {

using AccessibilitySettings::Command;

TEST(AccessibilitySettingsTest, ChoosesTheProgramOfTheDesktopThenAnyInstalledOne) {
    const Command gnome{"gnome-control-center", {"universal-access"}};
    const Command kde{"systemsettings", {"kcm_access"}};
    const Command xfce{"xfce4-accessibility-settings", {}};
    const std::set<std::string, std::less<>> all{"gnome-control-center", "systemsettings",
                                                 "xfce4-accessibility-settings"};
    struct Case {
        const char* desktops;
        std::set<std::string, std::less<>> installed;
        std::optional<Command> expected;
    } cases[] = {
        {"GNOME", all, gnome},
        {"ubuntu:GNOME", all, gnome},
        {"KDE", all, kde},
        {"XFCE", all, xfce},
        {"xfce", all, xfce},
        {"X-Cinnamon:KDE", all, kde},
        {"KDE", {"gnome-control-center"}, gnome},
        {"", {"systemsettings"}, kde},
        {"openbox", {}, std::nullopt},
    };
    for (const Case& test : cases) {
        const auto isInstalled = [&](std::string_view program) { return test.installed.contains(program); };
        EXPECT_EQ(AccessibilitySettings::command(test.desktops, isInstalled), test.expected) << test.desktops;
    }
}

} // namespace
} // namespace clarivo
