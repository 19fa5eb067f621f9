#include "app/shell/ConfigStore.h"

#include "core/L10n.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

TEST(ConfigStoreTest, LanguageNamesInBothInterfaceLanguages) {
    RemoteConfig config;
    config.targetLanguages = {
        {"fr", "French", "Français", "tiếng Pháp", std::nullopt},
        {"en", "English", "English", std::nullopt, std::nullopt},
        {"xh", "Xhosa", std::nullopt, std::nullopt, std::nullopt},
        {"is", "Icelandic", "Íslenska", "ísland", std::nullopt},
    };
    const ConfigStore store(config);
    struct Case {
        const char* ui;
        const char* code;
        const char* expected;
    } cases[] = {
        {"en", "fr", "French · Français"},
        {"en", "en", "English"}, // native name equals the name
        {"en", "xh", "Xhosa"},   // no native name
        {"en", "pt", "pt"},      // unknown code
        {"vi", "fr", "Tiếng Pháp"},
        {"vi", "is", "Ísland"},  // a first letter outside ASCII is upper-cased too
        {"vi", "en", "English"}, // no Vietnamese name: falls through to the name
        {"vi", "xh", "Xhosa"},
        {"vi", "pt", "pt"},
    };
    for (const Case& test : cases) {
        L10n::setLanguage(test.ui);
        EXPECT_EQ(store.languageName(test.code), test.expected) << test.ui << " " << test.code;
    }
    L10n::setLanguage("en");
}

TEST(ConfigStoreTest, AReplacedConfigurationIsObservedAndUsed) {
    ConfigStore store(RemoteConfig::fallback());
    EXPECT_EQ(store.languageName("de"), "German · Deutsch");
    int notified = 0;
    const Subscription subscription =
        store.config.subscribeToChanges([&](const RemoteConfig&) { ++notified; });
    store.config.set(RemoteConfig{});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store.languageName("de"), "de");
}

} // namespace
} // namespace clarivo
