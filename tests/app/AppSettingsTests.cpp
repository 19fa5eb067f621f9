#include "app/shell/AppSettings.h"

#include "core/JsonCoding.h"
#include "core/L10n.h"
#include "support/InMemoryStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace clarivo {
namespace {

using testing_support::InMemoryStore;

class AppSettingsTest : public testing::Test {
protected:
    void TearDown() override { L10n::setLanguage("en"); }
    InMemoryStore store;
};

TEST_F(AppSettingsTest, AFreshStoreGivesTheDefaultsAndIsNotWritten) {
    const AppSettings settings(store, {"en-GB"});
    EXPECT_FALSE(settings.consented.get());
    EXPECT_TRUE(settings.monitoring.get());
    EXPECT_TRUE(settings.autoCheck.get());
    EXPECT_EQ(settings.tone.get(), Tone::natural);
    EXPECT_EQ(settings.targetLanguage.get(), "en");
    EXPECT_EQ(settings.explainLanguage.get(), "en");
    EXPECT_EQ(settings.uiLanguage.get(), "system");
    EXPECT_EQ(settings.shortcut.get(), ShortcutPreset::ctrlOptSpace);
    EXPECT_EQ(settings.allowlist.get(), AppAllowlist{});
    EXPECT_TRUE(settings.panelVisible.get());
    EXPECT_EQ(store.writes(), 0u);
    EXPECT_EQ(L10n::language(), "en");
}

TEST_F(AppSettingsTest, AVietnameseSystemExplainsInVietnamese) {
    const AppSettings settings(store, {"vi-VN", "en-US"});
    EXPECT_EQ(settings.explainLanguage.get(), "vi");
    EXPECT_EQ(L10n::language(), "vi");
}

TEST_F(AppSettingsTest, StoredValuesAreReadAndUnknownOnesFallBack) {
    struct Case {
        const char* name;
        const char* tone;
        const char* shortcut;
        Tone expectedTone;
        ShortcutPreset expectedShortcut;
    } cases[] = {
        {"exact", "professional", "off", Tone::professional, ShortcutPreset::off},
        {"capitalised", "Professional", "ctrlOptK", Tone::natural, ShortcutPreset::ctrlOptK},
        {"unknown", "formal", "ctrlShiftX", Tone::natural, ShortcutPreset::ctrlOptSpace},
    };
    for (const Case& test : cases) {
        InMemoryStore stored;
        stored.setString("tone", test.tone);
        stored.setString("shortcut", test.shortcut);
        const AppSettings settings(stored, {"en"});
        EXPECT_EQ(settings.tone.get(), test.expectedTone) << test.name;
        EXPECT_EQ(settings.shortcut.get(), test.expectedShortcut) << test.name;
    }
}

TEST_F(AppSettingsTest, StoredBooleansOverrideTheRegisteredDefaults) {
    store.setBool("monitoring", false);
    store.setBool("panelVisible", false);
    store.setBool("consented", true);
    store.setString("autoCheck", "no"); // not a boolean: the registered default holds
    const AppSettings settings(store, {"en"});
    EXPECT_FALSE(settings.monitoring.get());
    EXPECT_FALSE(settings.panelVisible.get());
    EXPECT_TRUE(settings.consented.get());
    EXPECT_TRUE(settings.autoCheck.get());
}

TEST_F(AppSettingsTest, UnreadableAllowlistBytesGiveTheEmptyListAndStayUntilAssigned) {
    store.setBytes("allowlist", "{not json");
    AppSettings settings(store, {"en"});
    EXPECT_EQ(settings.allowlist.get(), AppAllowlist{});
    EXPECT_EQ(store.bytesValue("allowlist"), "{not json");
    EXPECT_THAT(store.keptAside(), testing::ElementsAre("allowlist"));

    AppAllowlist changed;
    changed.added = {{"org.sample.Editor", "Editor"}};
    settings.allowlist.set(changed);
    const std::optional<std::string> bytes = store.bytesValue("allowlist");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(json::decode<AppAllowlist>(*bytes), changed);
}

TEST_F(AppSettingsTest, AnAllowlistOfAnotherKindIsKeptAsideAndAnAbsentOneIsNot) {
    const AppSettings absent(store, {"en"});
    EXPECT_TRUE(store.keptAside().empty());

    // A byte value cut short before its closing mark reads back as text.
    store.setString("allowlist", "@ByteArray({\"added\":[{\"bundleID\":\"org.sa");
    const AppSettings cut(store, {"en"});
    EXPECT_EQ(cut.allowlist.get(), AppAllowlist{});
    EXPECT_THAT(store.keptAside(), testing::ElementsAre("allowlist"));
}

TEST_F(AppSettingsTest, AStoredAllowlistIsRead) {
    AppAllowlist stored;
    stored.disabledDefaults = {"com.apple.mail"};
    store.setBytes("allowlist", json::encode(stored));
    const AppSettings settings(store, {"en"});
    EXPECT_EQ(settings.allowlist.get(), stored);
}

TEST_F(AppSettingsTest, AStoredInterfaceLanguageAppliesAtCreation) {
    store.setString("uiLanguage", "vi");
    const AppSettings settings(store, {"en-US"});
    EXPECT_EQ(L10n::language(), "vi");
}

TEST_F(AppSettingsTest, AssigningTheInterfaceLanguageResolvesItAgainstTheSystem) {
    AppSettings settings(store, {"vi-VN"});
    settings.uiLanguage.set("en");
    EXPECT_EQ(L10n::language(), "en");
    settings.uiLanguage.set("system");
    EXPECT_EQ(L10n::language(), "vi");
    EXPECT_EQ(store.stringValue("uiLanguage"), "system");
}

TEST_F(AppSettingsTest, EveryAssignmentWritesAndNotifiesEvenWhenEqual) {
    AppSettings settings(store, {"en"});
    std::vector<bool> seen;
    const Subscription subscription = settings.monitoring.subscribe([&](bool value) {
        // The store is already written when subscribers hear of the change.
        if (!seen.empty()) {
            EXPECT_EQ(store.boolValue("monitoring"), value);
        }
        seen.push_back(value);
    });
    settings.monitoring.set(true);
    settings.monitoring.set(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(store.writes(), 2u);
    EXPECT_EQ(store.boolValue("monitoring"), true);
}

TEST_F(AppSettingsTest, AssignmentsAreStoredInTheirForms) {
    AppSettings settings(store, {"en"});
    settings.consented.set(true);
    settings.autoCheck.set(false);
    settings.panelVisible.set(false);
    settings.tone.set(Tone::professional);
    settings.targetLanguage.set("xx-unknown");
    settings.explainLanguage.set("vi");
    settings.shortcut.set(ShortcutPreset::cmdShiftSemicolon);
    EXPECT_EQ(store.values(), (std::map<std::string, InMemoryStore::Value, std::less<>>{
                                  {"autoCheck", false},
                                  {"consented", true},
                                  {"explainLanguage", std::string("vi")},
                                  {"panelVisible", false},
                                  {"shortcut", std::string("cmdShiftSemicolon")},
                                  {"targetLanguage", std::string("xx-unknown")},
                                  {"tone", std::string("professional")},
                              }));

    const AppSettings reread(store, {"en"});
    EXPECT_EQ(reread.tone.get(), Tone::professional);
    EXPECT_EQ(reread.shortcut.get(), ShortcutPreset::cmdShiftSemicolon);
    EXPECT_EQ(reread.targetLanguage.get(), "xx-unknown");
    EXPECT_FALSE(reread.panelVisible.get());
}

TEST_F(AppSettingsTest, TheStoreIsSharedWithWhatElsePersists) {
    const AppSettings settings(store, {"en"});
    EXPECT_EQ(&settings.store(), &store);
}

} // namespace
} // namespace clarivo
