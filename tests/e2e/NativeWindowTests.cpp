#include "e2e/Targets.h"
#include "e2e/support/Desktop.h"
#include "e2e/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clarivo::e2e {
namespace {

std::string caseName(const testing::TestParamInfo<Target>& info) {
    return info.param.label;
}

// Two announcements typed as the notes give them: decomposed Vietnamese marks and an emoji with
// a skin tone, which GTK counts as fewer characters than UTF-16 does.
const std::string vietnamese = "Xin cha\xCC\x80o \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD Vie\xCC\xA3\xCC\x82t!";

class NativeWindowTest : public testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        std::string problem = Desktop::problem();
        ASSERT_TRUE(problem.empty()) << problem;
        desktop = std::make_unique<Desktop>();
        desktop->allowlist.added.push_back({GetParam().identifier, GetParam().name});
        std::string problemStarting = window.start(GetParam(), *desktop);
        ASSERT_TRUE(problemStarting.empty()) << problemStarting;
    }

    void focus(const std::string& field) {
        ASSERT_TRUE(window.focus(field)) << field << " did not take focus";
    }

    void expectObservation(const Observation& expected) {
        Observation seen = desktop->waitForObservation(expected);
        EXPECT_EQ(seen, expected) << "last seen: " << describe(seen) << ", expected " << describe(expected);
    }

    std::unique_ptr<Desktop> desktop;
    TestWindow window;
};

TEST_P(NativeWindowTest, ReadsExactlyWhatWasTypedAndSet) {
    focus("entry");
    ASSERT_TRUE(Desktop::type("Hello wonderful world"));
    if (GetParam().entriesSecure) {
        expectObservation(Observation::field(FieldDecision::secure));
        focus("text");
        ASSERT_TRUE(Desktop::type("Hello wonderful world"));
    }
    expectObservation(Observation::text(Outcome::send("Hello wonderful world")));

    ASSERT_TRUE(desktop->setFocusedText(window.processID(), vietnamese));
    expectObservation(Observation::text(Outcome::send(vietnamese)));
}

TEST_P(NativeWindowTest, ReadsAFieldWithAPlaceholder) {
    focus("placeholder");
    std::optional<AXElement> field = desktop->focusedElement(window.processID());
    ASSERT_TRUE(field);
    AXRead read(desktop->ax);
    EXPECT_EQ(read.fieldInfo(*field).placeholder, "Write a message");
    EXPECT_EQ(read.role(*field), "AXTextField");

    ASSERT_TRUE(Desktop::type("Quick note"));
    expectObservation(GetParam().entriesSecure ? Observation::field(FieldDecision::secure)
                                               : Observation::text(Outcome::send("Quick note")));
}

TEST_P(NativeWindowTest, SendsTheSelectionWhenThereIsOne) {
    focus("text");
    ASSERT_TRUE(Desktop::type("Keep this and check these words"));
    expectObservation(Observation::text(Outcome::send("Keep this and check these words")));
    for (int word = 0; word < 2; ++word)
        ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+shift+Left"}));
    expectObservation(Observation::text(Outcome::send("these words")));
}

TEST_P(NativeWindowTest, SendsTheParagraphOfTheCaretInALongText) {
    focus("text");
    std::string first(700, 'a');
    std::string second = "The second paragraph holds the caret.";
    std::string third(700, 'c');
    std::string text = first + "\n" + second + "\n" + third;
    int caret = static_cast<int>(first.size() + 5);
    ASSERT_TRUE(desktop->setFocusedText(window.processID(), text, caret));
    expectObservation(Observation::text(Outcome::send(second)));
}

TEST_P(NativeWindowTest, PlacesTheCaretInUtf16UnitsAfterCharactersBeyondTheBmp) {
    focus("text");
    // Four hundred emoji, each one code point and two UTF-16 units: a caret left in code points
    // would fall inside the first paragraph, which has no letter to send.
    std::string first;
    for (int i = 0; i < 400; ++i)
        first += "\xF0\x9F\x91\x8D";
    std::string second = "Only this paragraph is sent.";
    std::string text = first + "\n" + second + "\n" + std::string(700, 'c');
    int caret = GetParam().countsUtf16 ? 800 + 4 : 400 + 4;
    ASSERT_TRUE(desktop->setFocusedText(window.processID(), text, caret));
    expectObservation(Observation::text(Outcome::send(second)));
}

TEST_P(NativeWindowTest, NeverReadsAPasswordField) {
    focus("password");
    ASSERT_TRUE(Desktop::type("hunter2 secret"));
    expectObservation(Observation::field(FieldDecision::secure));
    for (int tick = 0; tick < 5; ++tick)
        desktop->monitor->tick();
    EXPECT_EQ(desktop->ax.textReads("password text"), 0u);
}

TEST_P(NativeWindowTest, RefusesAFieldLabelledAsACardNumber) {
    focus("card");
    expectObservation(
        Observation::field(GetParam().entriesSecure ? FieldDecision::secure : FieldDecision::sensitive));
}

TEST_P(NativeWindowTest, ButtonIsNotEditable) {
    focus("button");
    expectObservation(Observation::field(FieldDecision::notEditable));
}

TEST_P(NativeWindowTest, NamesTheApplicationByItsDesktopEntryAndRefusesItWhenNotAllowed) {
    std::optional<RunningApplication> front = desktop->workspace.frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleID, GetParam().identifier);
    EXPECT_EQ(front->localizedName, GetParam().name);
    EXPECT_TRUE(front->isRegular);
    std::vector<RunningApplication> running = desktop->workspace.runningApplications();
    EXPECT_NE(std::find(running.begin(), running.end(), *front), running.end());

    desktop->allowlist = AppAllowlist();
    expectObservation(Observation::appNotAllowed(GetParam().name, GetParam().identifier));
}

INSTANTIATE_TEST_SUITE_P(Targets, NativeWindowTest, testing::ValuesIn(nativeTargets()), caseName);

} // namespace
} // namespace clarivo::e2e
