// The desktop portal's GlobalShortcuts against a fake portal on a private bus of its own.
#include "app/platform/HotKey.h"
#include "app/platform/PortalGlobalShortcuts.h"
#include "app/platform/ShortcutKeys.h"
#include "services/FakeShortcutPortal.h"
#include "support/ManualLoop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeShortcutPortal;

// Runs the main context, which delivers the portal's signals, until `condition` holds. What the
// portal records on its own thread wakes nothing here, so the loop wakes itself every few
// milliseconds to look.
bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    const guint ticker = g_timeout_add(
        5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!condition() && std::chrono::steady_clock::now() < end)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    return condition();
}

class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* daemon = g_find_program_in_path("dbus-daemon");
        if (!daemon)
            GTEST_SKIP() << "needs dbus-daemon for a private bus";
        g_free(daemon);
        bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus);
        address = g_test_dbus_get_bus_address(bus);
    }
    void TearDown() override {
        hotKey.reset();
        shortcuts.reset();
        portal.reset();
        if (bus) {
            g_test_dbus_down(bus);
            g_object_unref(bus);
        }
    }

    void start(FakeShortcutPortal::Options options = {}) {
        portal = std::make_unique<FakeShortcutPortal>(address, options);
        shortcuts = PortalGlobalShortcuts::connect(address);
        ASSERT_TRUE(shortcuts);
        hotKey = std::make_unique<HotKey>(*shortcuts, loop, [this] { ++actions; });
    }
    void choose(const char* preset) {
        const ShortcutKeys* keys = shortcutKeys(preset);
        ASSERT_TRUE(keys);
        hotKey->registerKey(keys->keySym, keys->modifiers);
    }
    // The binding the portal received as the `count`th, once it has.
    std::optional<FakeShortcutPortal::Binding> binding(std::size_t count) {
        if (!iterateUntil([&] { return portal->bindings().size() >= count; }))
            return std::nullopt;
        return portal->bindings()[count - 1];
    }
    bool closed(const std::string& session) {
        return iterateUntil([&] {
            for (const std::string& path : portal->closedSessions())
                if (path == session)
                    return true;
            return false;
        });
    }
    bool actionsReach(int count) {
        return iterateUntil([&] {
            loop.runDue();
            return actions >= count;
        });
    }
    // The count once every signal sent so far has had time to arrive.
    int settledActions() {
        iterateUntil([] { return false; }, 200ms);
        loop.runDue();
        return actions;
    }

    GTestDBus* bus = nullptr;
    std::string address;
    testing_support::ManualLoop loop;
    std::unique_ptr<FakeShortcutPortal> portal;
    std::unique_ptr<PortalGlobalShortcuts> shortcuts;
    std::unique_ptr<HotKey> hotKey;
    int actions = 0;
};

TEST_F(PortalGlobalShortcutsTest, ConnectsOnlyWhereThePortalOffersGlobalShortcuts) {
    EXPECT_FALSE(PortalGlobalShortcuts::connect(address)) << "no portal on the bus";
    {
        FakeShortcutPortal withoutThem(address, {.offersShortcuts = false});
        EXPECT_FALSE(PortalGlobalShortcuts::connect(address)) << "a portal without the interface";
    }
    FakeShortcutPortal offering(address, {});
    EXPECT_TRUE(PortalGlobalShortcuts::connect(address));
}

TEST_F(PortalGlobalShortcutsTest, APressOfTheBoundShortcutRunsTheActionOnlyForItsOwnSession) {
    start();
    choose("ctrlOptSpace");
    const auto bound = binding(1);
    ASSERT_TRUE(bound) << "the portal was never asked to bind";
    EXPECT_EQ(bound->shortcutID, PortalGlobalShortcuts::shortcutID);
    EXPECT_EQ(bound->preferredTrigger, "CTRL+ALT+space");
    EXPECT_FALSE(bound->description.empty());
    EXPECT_TRUE(shortcuts->available());

    // Signals arrive in order: once the last one has run the action, the others were seen.
    portal->activate(bound->session + "x", PortalGlobalShortcuts::shortcutID);
    portal->activate(bound->session, "another-action");
    portal->activate(bound->session, PortalGlobalShortcuts::shortcutID);
    ASSERT_TRUE(actionsReach(1)) << "the press never ran the action";
    EXPECT_EQ(settledActions(), 1) << "another session's or another action's press ran it";
}

TEST_F(PortalGlobalShortcutsTest, AnotherPresetReplacesTheSessionAndUnregisteringClosesIt) {
    start();
    choose("ctrlOptSpace");
    const auto first = binding(1);
    ASSERT_TRUE(first);
    choose("ctrlOptK");
    const auto second = binding(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->preferredTrigger, "CTRL+ALT+k");
    EXPECT_NE(second->session, first->session);
    EXPECT_TRUE(closed(first->session)) << "the earlier session stayed open";

    portal->activate(first->session, PortalGlobalShortcuts::shortcutID);
    portal->activate(second->session, PortalGlobalShortcuts::shortcutID);
    ASSERT_TRUE(actionsReach(1));
    EXPECT_EQ(settledActions(), 1) << "the replaced session still ran the action";

    hotKey->unregister();
    EXPECT_TRUE(closed(second->session)) << "unregistering left the session open";
}

TEST_F(PortalGlobalShortcutsTest, ABindingTheDesktopDeclinesOrLeavesOutMakesTheShortcutUnavailable) {
    const std::vector<std::pair<const char*, FakeShortcutPortal::Options>> cases{
        {"the user cancelled", {.bindResponse = 1}},
        {"success with no shortcut bound", {.bindsNothing = true}},
    };
    for (const auto& [name, options] : cases) {
        start(options);
        choose("ctrlOptSpace");
        ASSERT_TRUE(binding(1)) << name;
        EXPECT_TRUE(iterateUntil([&] { return !shortcuts->available(); }))
            << name << ": the shortcut still counts as working";
        hotKey.reset();
        shortcuts.reset();
        portal.reset();
    }
}

} // namespace
} // namespace clarivo
