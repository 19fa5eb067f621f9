// What the privacy rules promise on real windows: a marker typed into a masked, revealed or
// visibly labelled field never reaches the service nor the probe's lines, while an ordinary
// field beside it is still read and sent. The real `clarivo` and `clarivo-serve`, with every
// byte sent to the service recorded.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace clarivo::e2e
