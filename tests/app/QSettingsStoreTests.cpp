#include "app/platform/QSettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clarivo {
namespace {

TEST(QSettingsStoreTest, ValuesKeepTheirKindsAcrossProcesses) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString file = directory.filePath(QStringLiteral("clarivo.conf"));
    const std::string bytes("{\"a\":[1,2]}\n\0\xff=;", 16);
    {
        QSettingsStore store(file);
        store.setBool("monitoring", false);
        store.setBool("consented", true);
        store.setString("uiLanguage", "vi");
        store.setString("panelOrigin", "{550, 807}");
        store.setString("looksBoolean", "true");
        store.setBytes("allowlist", bytes);
        store.setString("gone", "x");
        store.remove("gone");
    }
    // A new instance reads the file, as the next run of the program would.
    const QSettingsStore store(file);
    EXPECT_EQ(store.boolValue("monitoring"), false);
    EXPECT_EQ(store.boolValue("consented"), true);
    EXPECT_EQ(store.stringValue("uiLanguage"), "vi");
    EXPECT_EQ(store.stringValue("panelOrigin"), "{550, 807}");
    EXPECT_EQ(store.bytesValue("allowlist"), bytes);
    EXPECT_EQ(store.stringValue("allowlist"), std::nullopt);
    EXPECT_EQ(store.bytesValue("uiLanguage"), std::nullopt);
    EXPECT_EQ(store.boolValue("uiLanguage"), std::nullopt);
    EXPECT_EQ(store.stringValue("gone"), std::nullopt);
    EXPECT_EQ(store.boolValue("missing"), std::nullopt);
}

TEST(QSettingsStoreTest, WritesReachTheFileAtOnce) {
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("clarivo.conf"));
    QSettingsStore writer(file);
    writer.setString("targetLanguage", "fr");
    const QSettingsStore reader(file);
    EXPECT_EQ(reader.stringValue("targetLanguage"), "fr");
}

TEST(QSettingsStoreTest, TheUsersStoreIsClarivoConfUnderTheConfigurationHome) {
    QTemporaryDir directory;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", directory.path().toUtf8());
    QSettingsStore().setString("uiLanguage", "vi");
    EXPECT_EQ(
        QSettingsStore(directory.filePath(QStringLiteral("clarivo/clarivo.conf"))).stringValue("uiLanguage"),
        "vi");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace clarivo
