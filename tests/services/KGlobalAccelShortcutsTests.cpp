// KDE's own global-shortcut service (kglobalaccel5, on the X display of scripts/desktop-session)
// with presses from xdotool: the route Clarivo takes on Plasma.
#include "app/platform/HotKey.h"
#include "app/platform/KGlobalAccelShortcuts.h"
#include "app/platform/ShortcutKeys.h"
#include "support/ManualLoop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualLoop;

constexpr const char* service = "/usr/bin/kglobalaccel5";

pid_t spawn(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables(extraEnvironment);
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

bool runToEnd(std::vector<std::string> arguments) {
    const pid_t pid = spawn(std::move(arguments));
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the GLib main context, which delivers the service's signals, until `condition` holds.
bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        usleep(20'000);
    }
    return true;
}

bool serviceOnBus() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", KGlobalAccelShortcuts::serviceName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

class KGlobalAccelShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs an X display and a session bus: run inside scripts/desktop-session";
        if (!std::filesystem::exists(service))
            GTEST_SKIP() << "KDE's global-shortcut service is not installed (libkf5globalaccel-bin)";
        // Its shortcut file goes to a directory of its own.
        config =
            std::filesystem::temp_directory_path() / ("clarivo-kglobalaccel-" + std::to_string(getpid()));
        std::filesystem::create_directories(config);
        servicePid = spawn({service}, {"XDG_CONFIG_HOME=" + config.string(), "QT_QPA_PLATFORM=xcb"});
        ASSERT_GT(servicePid, 0);
        ASSERT_TRUE(iterateUntil(serviceOnBus, 15s)) << "kglobalaccel5 did not appear on the session bus";
        shortcuts = KGlobalAccelShortcuts::connect();
        ASSERT_TRUE(shortcuts);
        hotKey = std::make_unique<HotKey>(*shortcuts, loop, [this] { ++actions; });
    }
    void TearDown() override {
        hotKey.reset();
        shortcuts.reset();
        if (servicePid > 0) {
            kill(servicePid, SIGTERM);
            waitpid(servicePid, nullptr, 0);
        }
        if (!config.empty())
            std::filesystem::remove_all(config);
    }
    void choose(const char* preset) {
        const ShortcutKeys* keys = shortcutKeys(preset);
        ASSERT_TRUE(keys);
        hotKey->registerKey(keys->keySym, keys->modifiers);
    }
    // Presses until the action has run `expected` times in all, or a few seconds have passed.
    bool pressUntil(const std::string& keys, int expected) {
        return iterateUntil(
            [&] {
                if (actions >= expected)
                    return true;
                press(keys);
                iterateUntil([] { return false; }, 200ms);
                loop.runDue();
                return actions >= expected;
            },
            10s);
    }

    void press(const std::string& keys) { runToEnd({"xdotool", "key", "--clearmodifiers", keys}); }
    // The count once the presses sent so far have had time to arrive.
    int settledActions() {
        iterateUntil([] { return false; }, 700ms);
        loop.runDue();
        return actions;
    }

    std::filesystem::path config;
    pid_t servicePid = 0;
    ManualLoop loop;
    std::unique_ptr<KGlobalAccelShortcuts> shortcuts;
    std::unique_ptr<HotKey> hotKey;
    int actions = 0;
};

TEST_F(KGlobalAccelShortcutsTest, APressOfTheChosenCombinationRunsTheActionAndAnotherPresetMovesIt) {
    choose("ctrlOptSpace");
    ASSERT_TRUE(pressUntil("ctrl+alt+space", 1)) << "the service never reported the press";

    choose("ctrlOptK");
    const int moved = settledActions();
    press("ctrl+alt+space");
    EXPECT_EQ(settledActions(), moved) << "the earlier combination still fired";
    EXPECT_TRUE(pressUntil("ctrl+alt+k", moved + 1));

    hotKey->unregister();
    const int released = settledActions();
    press("ctrl+alt+k");
    EXPECT_EQ(settledActions(), released) << "a released combination still fired";
}

} // namespace
} // namespace clarivo
