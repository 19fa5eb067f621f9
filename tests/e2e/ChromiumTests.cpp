#include "e2e/support/Desktop.h"
#include "e2e/support/TargetProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace clarivo::e2e {
namespace {

const std::string chromiumID = "org.chromium.Chromium";
const std::string vietnamese = "Xin cha\xCC\x80o \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD Vie\xCC\xA3\xCC\x82t!";

class ChromiumTest : public testing::Test {
protected:
    void SetUp() override {
        std::string problem = Desktop::problem();
        ASSERT_TRUE(problem.empty()) << problem;
        desktop = std::make_unique<Desktop>();
        desktop->allowlist.added.push_back({chromiumID, "Chromium"});
        char pattern[] = "/tmp/clarivo-chromium.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        profile = pattern;
        std::vector<std::string> argv{"chromium",
                                      "--force-renderer-accessibility",
                                      "--user-data-dir=" + profile.string(),
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--disable-gpu"};
        // Chromium's sandbox refuses to run as root.
        if (geteuid() == 0)
            argv.emplace_back("--no-sandbox");
        argv.emplace_back("file://" CLARIVO_TEST_PAGE);
        std::string error;
        browser = TargetProcess::start(argv, error, (profile / "chromium.log").string());
        ASSERT_TRUE(browser) << error;
        ASSERT_TRUE(desktop->waitForFrontmost(browser->processID(), 60s))
            << "Chromium never came to the front";
        // The page's tree appears once the renderer has loaded it.
        ASSERT_TRUE(
            desktop->waitUntil([&] { return desktop->focusByID(browser->processID(), "notes"); }, 60s))
            << "the test page never appeared in Chromium's accessibility tree";
    }

    void TearDown() override {
        browser.reset();
        std::error_code ignored;
        std::filesystem::remove_all(profile, ignored);
    }

    void focus(const std::string& id) {
        ASSERT_TRUE(desktop->focusByID(browser->processID(), id));
        ASSERT_TRUE(desktop->waitUntil([&] {
            std::optional<AXElement> focused = desktop->focusedElement(browser->processID());
            return focused &&
                   desktop->ax.copyAttributeValue(*focused, "AXDOMIdentifier").value == AXValue(id);
        })) << id
            << " never took focus";
    }

    void expectObservation(const Observation& expected) {
        Observation seen = desktop->waitForObservation(expected, 20s);
        EXPECT_EQ(seen, expected) << "last seen: " << describe(seen) << ", expected " << describe(expected);
    }

    std::unique_ptr<Desktop> desktop;
    std::filesystem::path profile;
    std::unique_ptr<TargetProcess> browser;
};

TEST_F(ChromiumTest, ReadsTextAreasInputsAndSearchFields) {
    focus("notes");
    ASSERT_TRUE(Desktop::type("Notes typed in the page"));
    expectObservation(Observation::text(Outcome::send("Notes typed in the page")));

    focus("message");
    AXRead read(desktop->ax);
    std::optional<AXElement> field = desktop->focusedElement(browser->processID());
    ASSERT_TRUE(field);
    EXPECT_EQ(read.fieldInfo(*field).placeholder, "Write a message");
    ASSERT_TRUE(Desktop::type("A message"));
    expectObservation(Observation::text(Outcome::send("A message")));

    focus("search");
    EXPECT_EQ(read.role(*desktop->focusedElement(browser->processID())), "AXSearchField");
    ASSERT_TRUE(Desktop::type("search words"));
    expectObservation(Observation::text(Outcome::send("search words")));
}

TEST_F(ChromiumTest, ReadsAContentEditableRegion) {
    focus("editor");
    ASSERT_TRUE(Desktop::type("Written in the editor"));
    expectObservation(Observation::text(Outcome::send("Written in the editor")));
}

TEST_F(ChromiumTest, ReadsVietnameseAndEmojiTypedInATextArea) {
    focus("notes");
    ASSERT_TRUE(desktop->typeEachCharacter(browser->processID(), vietnamese));
    expectObservation(Observation::text(Outcome::send(vietnamese)));
}

TEST_F(ChromiumTest, SendsTheParagraphOfTheCaretInAnEditorOfSeveralParagraphs) {
    focus("editor");
    // A first paragraph long enough that only the caret's paragraph can be sent; the caret goes
    // up from the one-line last paragraph into the middle one.
    ASSERT_TRUE(Desktop::type(std::string(1100, 'a')));
    ASSERT_TRUE(runToEnd({"xdotool", "key", "Return"}));
    ASSERT_TRUE(Desktop::type("The caret is here"));
    ASSERT_TRUE(runToEnd({"xdotool", "key", "Return"}));
    ASSERT_TRUE(Desktop::type("Last words"));
    ASSERT_TRUE(runToEnd({"xdotool", "key", "Up"}));
    expectObservation(Observation::text(Outcome::send("The caret is here")));
}

TEST_F(ChromiumTest, NeverReadsThePasswordAndRefusesTheCardNumber) {
    focus("password");
    ASSERT_TRUE(Desktop::type("hunter2 secret"));
    expectObservation(Observation::field(FieldDecision::secure));
    EXPECT_EQ(desktop->ax.textReads("password text"), 0u);

    focus("card");
    expectObservation(Observation::field(FieldDecision::sensitive));
    focus("send");
    expectObservation(Observation::field(FieldDecision::notEditable));
}

TEST_F(ChromiumTest, RefusesAFieldByTheTextBeforeItAndKeepsARevealedPasswordSecure) {
    focus("rowfield");
    expectObservation(Observation::field(FieldDecision::sensitive));

    focus("shown");
    ASSERT_TRUE(Desktop::type("Zqxshown"));
    expectObservation(Observation::field(FieldDecision::secure));
    focus("show");
    ASSERT_TRUE(runToEnd({"xdotool", "key", "space"}));
    expectObservation(Observation::field(FieldDecision::notEditable));
    focus("shown");
    ASSERT_TRUE(Desktop::type(" more"));
    expectObservation(Observation::field(FieldDecision::secure));
}

TEST_F(ChromiumTest, RefusesFieldsByTheWordsBeforeThemInTheirParagraphAndByTheirColumnsHeader) {
    focus("inlinename");
    ASSERT_TRUE(Desktop::type("Ada Lovelace"));
    expectObservation(Observation::text(Outcome::send("Ada Lovelace")));
    for (const char* id : {"inlinecard", "cellpin"}) {
        focus(id);
        ASSERT_TRUE(Desktop::type("Zqxlabelled"));
        expectObservation(Observation::field(FieldDecision::sensitive));
    }
    focus("cellitem");
    ASSERT_TRUE(Desktop::type("A book"));
    expectObservation(Observation::text(Outcome::send("A book")));
}

TEST_F(ChromiumTest, SendsTheSelectionOfAContentEditableEditor) {
    focus("editor");
    ASSERT_TRUE(Desktop::type("Keep this and check these words"));
    expectObservation(Observation::text(Outcome::send("Keep this and check these words")));
    for (int word = 0; word < 2; ++word)
        ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+shift+Left"}));
    expectObservation(Observation::text(Outcome::send("these words")));
}

TEST_F(ChromiumTest, IsNotAllowedByDefault) {
    desktop->allowlist = AppAllowlist();
    expectObservation(Observation::appNotAllowed("Chromium Web Browser", chromiumID));
}

} // namespace
} // namespace clarivo::e2e
