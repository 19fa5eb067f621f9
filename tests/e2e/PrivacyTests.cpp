// What the privacy rules promise on real windows: a marker typed into a masked, revealed or
// visibly labelled field never reaches the service nor the probe's lines, while an ordinary
// field beside it is still read and sent. The real `clarivo` and `clarivo-serve`, with every
// byte sent to the service recorded.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace clarivo::e2e {
namespace {

std::string caseName(const testing::TestParamInfo<Target>& info) {
    return info.param.label;
}

class PrivacyTest : public ApplicationFixture, public testing::WithParamInterface<Target> {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        setup.allowed = {{GetParam().identifier, GetParam().name}};
    }

    // Types a marker into the field, waits for the notice and a pause longer than the one before
    // a check, and remembers the marker.
    void typeSecret(const std::string& field, const std::string& marker) {
        focus(field);
        ASSERT_TRUE(Desktop::type(marker));
        waitForUI("the protected-field notice in " + field,
                  [](const UI& ui) { return contains(ui, "label", protectedNotice); });
        const std::size_t before = app->proxy()->requests().size();
        EXPECT_FALSE(desktop->waitUntil([&] { return app->proxy()->requests().size() != before; }, 2s))
            << field << app->logs();
        secrets.push_back(marker);
    }

    std::vector<std::string> secrets;
};

TEST_P(PrivacyTest, MaskedRevealedAndVisiblyLabelledFieldsAreNeverSent) {
    launch();
    openTarget(GetParam());
    typeSecret("password", "Zqxpassword");
    typeSecret("masked", "Zqxmasked");
    typeSecret("rowField", "Zqxrowlabel");
    typeSecret("belowField", "Zqxbelowlabel");

    // Shown in clear, a field that was a password field stays one.
    command("reveal");
    typeSecret("password", " Zqxrevealed");
    typeSecret("masked", " Zqxunmasked");

    std::optional<std::string> probed = app->probe(2);
    ASSERT_TRUE(probed) << "the probe did not run to its end";
    for (const std::string& marker : secrets)
        EXPECT_EQ(probed->find(marker), std::string::npos) << marker << " in the probe's lines:\n" << *probed;

    // GTK 4 single-line entries are never read: its text view is the ordinary field there.
    focus(GetParam().label == "gtk4" ? "text" : "entry");
    ASSERT_TRUE(Desktop::type("Ordinary words Zqxordinary"));
    EXPECT_TRUE(desktop->waitUntil([&] { return app->proxy()->received("Zqxordinary"); }, 15s))
        << app->logs();
    for (const std::string& marker : secrets)
        EXPECT_FALSE(app->proxy()->received(marker)) << marker << " reached the service\n" << app->logs();
}

INSTANTIATE_TEST_SUITE_P(Targets, PrivacyTest, testing::ValuesIn(nativeTargets()), caseName);

// A form dialog built by a dialog tool: its labels sit beside the fields without being linked to
// them, all in one grid listed last row first.
class FormDialogPrivacyTest : public ApplicationFixture {
protected:
    static constexpr const char* zenity = "/usr/bin/zenity";

    void openForm() {
        std::string error;
        target = TargetProcess::start({"zenity", "--forms", "--title=Payment", "--add-entry=Name",
                                       "--add-password=Password", "--add-entry=Card number",
                                       "--add-entry=Comment"},
                                      error);
        if (!target)
            abandon(error);
        if (!desktop->waitForFrontmost(target->processID()))
            abandon("zenity never came to the front");
    }

    // The form's entry whose text holds `marker`, and the label on the same row.
    std::optional<std::string> labelOfEntryHolding(const std::string& marker) {
        UI shown = AccessibleTree::showing(target->processID());
        for (const UIElement& entry : shown) {
            if (entry.role != "text" || textOf(entry).value_or("").find(marker) == std::string::npos)
                continue;
            for (const UIElement& label : shown) {
                if (label.role == "label" && label.y == entry.y)
                    return label.name;
            }
        }
        return std::nullopt;
    }

    void typeInNextField(const std::string& words) {
        ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "Tab"}));
        ASSERT_TRUE(Desktop::type(words));
    }
};

TEST_F(FormDialogPrivacyTest, TheFieldBesideACardNumberLabelIsNeverSentWhileItsNeighboursAre) {
    if (!std::filesystem::exists(zenity))
        GTEST_SKIP() << "zenity is not installed (scripts/setup installs it)";
    setup.allowed = {{std::string("exe:") + zenity, "zenity"}};
    launch();
    openForm();

    // The first field has the focus when the form opens.
    ASSERT_TRUE(Desktop::type("My name Zqxformname"));
    EXPECT_TRUE(desktop->waitUntil([&] { return app->proxy()->received("Zqxformname"); }, 15s))
        << app->logs();
    EXPECT_EQ(labelOfEntryHolding("Zqxformname"), "Name");

    ASSERT_TRUE(runToEnd({"xdotool", "key", "--clearmodifiers", "Tab"}));
    typeInNextField("Zqxformcard");
    ASSERT_EQ(labelOfEntryHolding("Zqxformcard"), "Card number");
    waitForUI("the protected-field notice in the card number field",
              [](const UI& ui) { return contains(ui, "label", protectedNotice); });
    const std::size_t before = app->proxy()->requests().size();
    EXPECT_FALSE(desktop->waitUntil([&] { return app->proxy()->requests().size() != before; }, 2s))
        << app->logs();

    typeInNextField("A comment Zqxformcomment");
    EXPECT_EQ(labelOfEntryHolding("Zqxformcomment"), "Comment");
    EXPECT_TRUE(desktop->waitUntil([&] { return app->proxy()->received("Zqxformcomment"); }, 15s))
        << app->logs();
    EXPECT_FALSE(app->proxy()->received("Zqxformcard")) << "the card number reached the service\n"
                                                        << app->logs();
}

} // namespace
} // namespace clarivo::e2e
