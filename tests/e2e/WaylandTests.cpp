// The application in a Wayland session (scripts/wayland-session: headless sway with Xwayland, or
// another compositor it names), with the editor a native Wayland window and keys typed through the
// seat's keyboard. Outside such a session these tests skip.
#include "e2e/ApplicationFixture.h"

#include <cstdlib>
#include <string>

namespace clarivo::e2e {
namespace {

const std::string misspelt = "I recieve teh mesage tommorow.";
const std::string corrected = "I receive the message tomorrow.";

// The compositor of the session, empty outside one.
std::string compositor() {
    const char* name = std::getenv("WAYLAND_SESSION");
    return name ? name : "";
}

bool typeOnTheSeat(const std::string& text) {
    return runToEnd({"session-type", text});
}

// sway's layout tree, as JSON text.
std::string swayTree() {
    return outputOf({"swaymsg", "-t", "get_tree"}).value_or("");
}

// The node of the panel: Clarivo's X11 window without a title, in the tree's text. What matters
// here is the part of the tree it sits in and whether it holds the focus.
struct PanelNode {
    bool floating = false;
    bool focused = false;
};

std::optional<PanelNode> panelNode(const std::string& tree, ProcessID clarivo) {
    const std::string pid = "\"pid\": " + std::to_string(clarivo) + ",";
    const std::size_t at = tree.find(pid);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t floating = tree.rfind("\"floating_nodes\"", at);
    const std::size_t tiling = tree.rfind("\"nodes\"", at);
    // Each node's own fields come before its pid in sway's output; its "focused" is the nearest one.
    const std::size_t focused = tree.rfind("\"focused\": ", at);
    PanelNode node;
    node.floating = floating != std::string::npos && (tiling == std::string::npos || floating > tiling);
    node.focused = focused != std::string::npos && tree.compare(focused + 11, 4, "true") == 0;
    return node;
}

class WaylandTest : public ApplicationFixture {
protected:
    void SetUp() override {
        if (compositor().empty())
            GTEST_SKIP() << "needs a Wayland session: run inside scripts/wayland-session";
        ApplicationFixture::SetUp();
    }
};

TEST_F(WaylandTest, ThePanelFloatsAboveTheEditorWithoutTakingItsKeyboard) {
    launch();
    openTarget();
    focus("entry");
    waitForUI("the panel", [](const UI& ui) { return panelWindow(ui).has_value(); });

    // Unmanaged (override-redirect) windows are not in sway's tree: sway draws them above
    // everything and never focuses them. A managed panel must float, unfocused. Other compositors
    // have no such tree to ask; there the editor keeping the keys is what shows.
    auto expectAboveAndUnfocused = [&](const char* when) {
        if (compositor() != "sway")
            return;
        std::optional<PanelNode> node = panelNode(swayTree(), app->processID());
        if (!node)
            return;
        EXPECT_TRUE(node->floating) << "the panel was tiled beside the editor " << when;
        EXPECT_FALSE(node->focused) << "the panel took the keyboard focus " << when;
    };
    expectAboveAndUnfocused("as it appeared");
    EXPECT_NE(app->logs().find("run through Xwayland"), std::string::npos) << app->logs();

    // Typed after the panel appeared, the text lands in the editor and is read from there.
    ASSERT_TRUE(typeOnTheSeat(misspelt));
    EXPECT_TRUE(desktop->waitUntil([&] { return editorText() == misspelt; }, 5s))
        << "the editor holds \"" << editorText().value_or("(nothing)") << "\"";
    expectSuggestion("Corrected", corrected);
    expectAboveAndUnfocused("once it showed the suggestion");
}

// The shortcut goes the desktop's own way: KDE's global-shortcut service inside kwin, a custom
// keybinding that GNOME's settings daemon runs. A desktop with no way at all, or a portal that
// binds nothing, gets it said.
TEST_F(WaylandTest, TheDesktopsShortcutRouteChecksTheSentenceOrClarivoSaysThereIsNone) {
    setup.autoCheck = false;
    launch();
    openTarget();
    focus("entry");
    ASSERT_TRUE(typeOnTheSeat(misspelt));
    waitForUI("the hint to check", [](const UI& ui) { return contains(ui, "label", emptyHint); });
    if (compositor() != "kwin" && compositor() != "gnome-shell") {
        EXPECT_TRUE(desktop->waitUntil(
            [&] { return app->logs().find("the check-now command stays in the menu") != std::string::npos; },
            5s))
            << app->logs();
        return;
    }
    ASSERT_TRUE(runToEnd({"session-key", "ctrl+alt+space"}));
    expectSuggestion("Corrected", corrected);
    expectEditorFocused("after the shortcut");
}

TEST_F(WaylandTest, NeverReadsAPasswordField) {
    launch();
    openTarget();
    focus("password");
    ASSERT_TRUE(typeOnTheSeat("hunter2 secret"));
    waitForUI("the protected-field notice",
              [](const UI& ui) { return contains(ui, "label", protectedNotice); });
    for (const auto& request : app->proxy()->requests())
        EXPECT_EQ(request.find("correct"), std::string::npos) << "a check was sent: " << request;
    EXPECT_EQ(app->logs().find("hunter2"), std::string::npos);
}

} // namespace
} // namespace clarivo::e2e
