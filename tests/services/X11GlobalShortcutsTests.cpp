// Real key grabs in a desktop session (scripts/desktop-session), with presses from xdotool.
#include "app/platform/HotKey.h"
#include "app/platform/ShortcutKeys.h"
#include "app/platform/X11GlobalShortcuts.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualLoop;

// Runs xdotool with these arguments, without a shell, and waits for it.
void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool " << arguments[1];
}

// Dispatches X events as they arrive for `duration` of real time.
void pump(X11GlobalShortcuts& x11, std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    x11.dispatchEvents();
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        pollfd watched{x11.fileDescriptor(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        poll(&watched, 1, static_cast<int>(left.count()) + 1);
        x11.dispatchEvents();
    }
}

class X11GlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display: run inside scripts/desktop-session";
        x11 = X11GlobalShortcuts::connect();
        ASSERT_TRUE(x11);
        hotKey = std::make_unique<HotKey>(*x11, loop, [this] { ++actions; });
    }
    void choose(const char* preset) {
        const ShortcutKeys* keys = shortcutKeys(preset);
        ASSERT_TRUE(keys);
        hotKey->registerKey(keys->keySym, keys->modifiers);
        x11->dispatchEvents();
    }
    // Presses a combination and lets the events arrive; the actions then run on the loop.
    void press(const std::string& keys) {
        xdotool({"key", "--clearmodifiers", keys});
        pump(*x11, 300ms);
        loop.runDue();
    }

    ManualLoop loop;
    std::unique_ptr<X11GlobalShortcuts> x11;
    std::unique_ptr<HotKey> hotKey;
    int actions = 0;
};

TEST_F(X11GlobalShortcutsTest, EachPressRunsTheActionOnce) {
    choose("ctrlOptK");
    press("ctrl+alt+k");
    EXPECT_EQ(actions, 1);
    press("ctrl+alt+k");
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(x11->held());
    press("ctrl+k");
    press("ctrl+alt+shift+k");
    EXPECT_EQ(actions, 2) << "other modifiers are another combination";
}

TEST_F(X11GlobalShortcutsTest, SwitchingPresetsMovesTheGrab) {
    choose("ctrlOptSpace");
    press("ctrl+alt+space");
    EXPECT_EQ(actions, 1);
    choose("ctrlOptK");
    press("ctrl+alt+space");
    EXPECT_EQ(actions, 1);
    press("ctrl+alt+k");
    EXPECT_EQ(actions, 2);
    choose("cmdShiftSemicolon");
    press("ctrl+alt+k");
    press("super+shift+semicolon");
    EXPECT_EQ(actions, 3);
    hotKey->unregister();
    press("super+shift+semicolon");
    EXPECT_EQ(actions, 3);
}

TEST_F(X11GlobalShortcutsTest, LockKeysDoNotMatter) {
    choose("ctrlOptK");
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        xdotool({"key", lock});
        press("ctrl+alt+k");
        xdotool({"key", lock});
        pump(*x11, 50ms);
    }
    EXPECT_EQ(actions, 2);
}

TEST_F(X11GlobalShortcutsTest, HoldingTheKeysIsOnePress) {
    choose("ctrlOptK");
    xdotool({"keydown", "ctrl+alt+k"});
    pump(*x11, 900ms); // well past the keyboard's repeat delay
    EXPECT_TRUE(x11->held());
    xdotool({"keyup", "k"});
    xdotool({"keyup", "ctrl+alt"});
    pump(*x11, 300ms);
    loop.runDue();
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(x11->held());
}

TEST_F(X11GlobalShortcutsTest, ACombinationAnotherProgramHoldsGivesNoErrorAndNoPress) {
    auto other = X11GlobalShortcuts::connect();
    ASSERT_TRUE(other);
    int otherPresses = 0;
    const ShortcutKeys* keys = shortcutKeys("ctrlOptK");
    other->add(keys->keySym, keys->modifiers, [&] { ++otherPresses; });
    other->dispatchEvents();
    choose("ctrlOptK");
    xdotool({"key", "--clearmodifiers", "ctrl+alt+k"});
    pump(*x11, 300ms);
    pump(*other, 300ms);
    loop.runDue();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(otherPresses, 1);
    EXPECT_FALSE(x11->connectionLost());
}

} // namespace
} // namespace clarivo
