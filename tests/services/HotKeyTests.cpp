#include "app/platform/HotKey.h"
#include "app/platform/ShortcutKeys.h"
#include "support/FakeGlobalShortcuts.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace clarivo {
namespace {

using testing_support::FakeGlobalShortcuts;
using testing_support::ManualLoop;

const ShortcutKeys& choice(std::string_view preset) {
    const ShortcutKeys* keys = shortcutKeys(preset);
    EXPECT_NE(keys, nullptr) << preset;
    return *keys;
}

class HotKeyTest : public ::testing::Test {
protected:
    // What the controller does when the setting changes: unregister, then register unless off.
    void choose(std::string_view preset) {
        hotKey.unregister();
        const ShortcutKeys& keys = choice(preset);
        if (keys.claimsKeys())
            hotKey.registerKey(keys.keySym, keys.modifiers);
    }
    void press(std::string_view preset) {
        const ShortcutKeys& keys = choice(preset);
        shortcuts.press(keys.keySym, keys.modifiers);
        loop.runDue();
    }

    ManualLoop loop;
    FakeGlobalShortcuts shortcuts;
    int actions = 0;
    HotKey hotKey{shortcuts, loop, [this] { ++actions; }};
};

TEST_F(HotKeyTest, CreatingRegistersNothing) {
    EXPECT_EQ(shortcuts.adds, 0);
    EXPECT_FALSE(hotKey.isRegistered());
}

TEST_F(HotKeyTest, EachPressRunsTheActionOnceOnALaterTurn) {
    choose("ctrlOptSpace");
    const ShortcutKeys& keys = choice("ctrlOptSpace");
    shortcuts.press(keys.keySym, keys.modifiers);
    EXPECT_EQ(actions, 0) << "the action must not run inside the event callback";
    loop.runDue();
    EXPECT_EQ(actions, 1);
    press("ctrlOptSpace");
    EXPECT_EQ(actions, 2);
}

TEST_F(HotKeyTest, RegisteringAgainReplacesTheEarlierCombination) {
    const ShortcutKeys& space = choice("ctrlOptSpace");
    const ShortcutKeys& k = choice("ctrlOptK");
    hotKey.registerKey(space.keySym, space.modifiers);
    hotKey.registerKey(k.keySym, k.modifiers);
    EXPECT_EQ(shortcuts.registrations(), 1U);
    EXPECT_EQ(shortcuts.removes, 1);
    press("ctrlOptSpace");
    EXPECT_EQ(actions, 0);
    press("ctrlOptK");
    EXPECT_EQ(actions, 1);
}

TEST_F(HotKeyTest, SwitchingFromOffMovesTheShortcut) {
    choose("off");
    for (const std::string_view preset : {"ctrlOptSpace", "ctrlOptK", "cmdShiftSemicolon"})
        press(preset);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(shortcuts.registrations(), 0U);

    choose("ctrlOptK");
    press("ctrlOptK");
    press("ctrlOptSpace");
    EXPECT_EQ(actions, 1);

    choose("cmdShiftSemicolon");
    press("ctrlOptK");
    press("cmdShiftSemicolon");
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(shortcuts.registrations(), 1U);
}

TEST_F(HotKeyTest, ACombinationHeldElsewhereStaysQuiet) {
    const ShortcutKeys& keys = choice("ctrlOptSpace");
    shortcuts.takenElsewhere.insert({keys.keySym, keys.modifiers});
    choose("ctrlOptSpace");
    EXPECT_TRUE(hotKey.isRegistered());
    press("ctrlOptSpace");
    EXPECT_EQ(actions, 0);
}

TEST_F(HotKeyTest, HeldOnlyWhileRegistered) {
    shortcuts.holding = true;
    EXPECT_FALSE(hotKey.held());
    choose("ctrlOptK");
    EXPECT_TRUE(hotKey.held());
}

TEST(HotKeyLifetime, DestroyingUnregistersAndAQueuedPressIsStillSafe) {
    ManualLoop loop;
    FakeGlobalShortcuts shortcuts;
    int actions = 0;
    auto hotKey = std::make_unique<HotKey>(shortcuts, loop, [&] { ++actions; });
    const ShortcutKeys& keys = *shortcutKeys("ctrlOptK");
    hotKey->registerKey(keys.keySym, keys.modifiers);
    shortcuts.press(keys.keySym, keys.modifiers);
    hotKey.reset();
    EXPECT_EQ(shortcuts.registrations(), 0U);
    loop.runDue();
    EXPECT_EQ(actions, 1);
}

TEST(ShortcutChoices, InTheOfferedOrderWithTheirLabels) {
    std::vector<std::string_view> presets, labels;
    for (const ShortcutKeys& keys : shortcutChoices()) {
        presets.push_back(keys.preset);
        labels.push_back(keys.label);
    }
    EXPECT_EQ(presets,
              (std::vector<std::string_view>{"ctrlOptSpace", "ctrlOptK", "cmdShiftSemicolon", "off"}));
    EXPECT_EQ(labels,
              (std::vector<std::string_view>{"Ctrl+Alt+Space", "Ctrl+Alt+K", "Super+Shift+;", "\u2014"}));
    EXPECT_FALSE(choice("off").claimsKeys());
    EXPECT_TRUE(choice("off").keySequence.empty());
    EXPECT_EQ(shortcutKeys("CtrlOptSpace"), nullptr);
}

TEST(ShortcutChoices, CombinationsAreDistinctAndUseTheirModifiers) {
    const ShortcutKeys& space = choice("ctrlOptSpace");
    const ShortcutKeys& k = choice("ctrlOptK");
    const ShortcutKeys& semicolon = choice("cmdShiftSemicolon");
    EXPECT_EQ(space.modifiers, x11_modifier::control | x11_modifier::alt);
    EXPECT_EQ(k.modifiers, space.modifiers);
    EXPECT_NE(k.keySym, space.keySym);
    EXPECT_EQ(semicolon.modifiers, x11_modifier::super | x11_modifier::shift);
    EXPECT_EQ(semicolon.keySequence, "Meta+Shift+;");
}

} // namespace
} // namespace clarivo
