#include "app/platform/QSettingsStore.h"

#include "app/shell/AppSettings.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>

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

// A settings file in a private directory, and what the store says about it.
class QSettingsStoreFileTest : public testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("clarivo.conf")) const {
        return directory.filePath(name);
    }

    void write(const QString& file, const QByteArray& bytes) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    static QByteArray read(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Everything in the directory but the settings file itself.
    QStringList others() const {
        QStringList names =
            QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("clarivo.conf"));
        return names;
    }

    std::size_t linesSaid() const {
        const std::string said = err.str();
        return static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n'));
    }

    QTemporaryDir directory;
    std::ostringstream err;
};

struct UnreadableCase {
    const char* name;
    QByteArray content; // empty: a directory stands where the file should be
};

class UnreadableSettingsTest : public QSettingsStoreFileTest,
                               public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSettingsTest, IsMovedAsideUntouchedAndTheSettingsStartFromTheirDefaults) {
    const QByteArray& content = GetParam().content;
    if (content.isEmpty()) {
        ASSERT_TRUE(QDir().mkdir(path()));
        write(path() + QStringLiteral("/kept"), "inside");
    } else {
        write(path(), content);
    }
    {
        QSettingsStore store(path(), err);
        EXPECT_EQ(store.boolValue("consented"), std::nullopt);
        EXPECT_TRUE(store.saves());
        store.setBool("consented", true);
        store.setString("uiLanguage", "vi");
    }
    EXPECT_THAT(err.str(), testing::HasSubstr("cannot be read"));
    EXPECT_THAT(err.str(), testing::HasSubstr("settings start from their defaults"));
    EXPECT_EQ(linesSaid(), 1u);

    const QStringList aside = others();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(QStringLiteral("clarivo.conf.broken-"))) << aside[0].toStdString();
    if (content.isEmpty())
        EXPECT_EQ(read(path(aside[0]) + QStringLiteral("/kept")), "inside");
    else
        EXPECT_EQ(read(path(aside[0])), content);
    EXPECT_EQ(QSettingsStore(path(), err).boolValue("consented"), true);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettingsTest,
    testing::Values(UnreadableCase{"ADirectory", {}},
                    UnreadableCase{"CutInASectionName", "[General]\nconsented=true\nuiLanguage=vi\n[Pan"},
                    UnreadableCase{"Garbage", QByteArray("\x7f"
                                                         "ELF\x02\x01\x01[\x00\x00\xff\xfe\n",
                                                         14)}),
    testing_support::CaseName());

TEST_F(QSettingsStoreFileTest, ASecondFailureInTheSameSecondKeepsTheFirstOnesFile) {
    write(path(), "[first");
    QSettingsStore(path(), err).setBool("consented", true);
    write(path(), "[second");
    QSettingsStore(path(), err).setBool("consented", true);
    QStringList aside = others();
    ASSERT_EQ(aside.size(), 2);
    QByteArrayList contents{read(path(aside[0])), read(path(aside[1]))};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (QByteArrayList{"[first", "[second"}));
}

TEST_F(QSettingsStoreFileTest, AStoreThatCannotSaveSaysSoOnceAndKeepsItsValuesForTheRun) {
    // A file where the settings directory should be: nothing can be written under it.
    write(path(QStringLiteral("clarivo")), "a file");
    QSettingsStore store(path(QStringLiteral("clarivo/clarivo.conf")), err);
    EXPECT_TRUE(store.saves());
    store.setBool("consented", true);
    store.setString("uiLanguage", "vi");
    store.setBytes("allowlist", "{}");
    EXPECT_FALSE(store.saves());
    EXPECT_THAT(err.str(), testing::HasSubstr("settings cannot be saved to"));
    EXPECT_EQ(linesSaid(), 1u);
    EXPECT_EQ(store.boolValue("consented"), true);
    EXPECT_EQ(store.stringValue("uiLanguage"), "vi");
    EXPECT_EQ(store.bytesValue("allowlist"), "{}");
    EXPECT_EQ(read(path(QStringLiteral("clarivo"))), "a file");
}

// Writes beyond a small file-size limit fail part-way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(QSettingsStoreFileTest, AWriteThatFailsPartWayLeavesTheOldFileWholeAndNoPieces) {
    QSettingsStore(path(), err).setString("panelOrigin", std::string(4000, '7'));
    const QByteArray before = read(path());
    ASSERT_GT(before.size(), 4000);

    QSettingsStore store(path(), err);
    {
        const FileSizeLimit limit(1024);
        store.setString("uiLanguage", "vi");
    }
    EXPECT_FALSE(store.saves());
    EXPECT_EQ(linesSaid(), 1u);
    EXPECT_EQ(read(path()), before);
    EXPECT_TRUE(others().isEmpty()) << others().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(store.stringValue("uiLanguage"), "vi");

    // With room again, the next write saves everything, the value that failed included.
    store.setBool("consented", true);
    EXPECT_TRUE(store.saves());
    const QSettingsStore reread(path(), err);
    EXPECT_EQ(reread.stringValue("uiLanguage"), "vi");
    EXPECT_EQ(reread.stringValue("panelOrigin"), std::string(4000, '7'));
}

TEST_F(QSettingsStoreFileTest, ACutAllowlistIsCopiedAsideBeforeTheNextAssignmentOverwritesIt) {
    AppAllowlist stored;
    stored.added = {{"org.sample.Editor", "Editor"}, {"org.sample.Notes", "Notes"}};
    {
        QSettingsStore store(path(), err);
        AppSettings(store, {"en"}).allowlist.set(stored);
    }
    // The file ends part-way through the allowlist's value.
    QByteArray content = read(path());
    const qsizetype value = content.indexOf("allowlist=");
    ASSERT_GE(value, 0);
    content.truncate(value + 40);
    write(path(), content);

    QSettingsStore store(path(), err);
    AppSettings settings(store, {"en"});
    EXPECT_EQ(settings.allowlist.get(), AppAllowlist{});
    EXPECT_THAT(err.str(), testing::HasSubstr("\"allowlist\""));
    EXPECT_THAT(err.str(), testing::HasSubstr("the file is kept as"));
    EXPECT_EQ(linesSaid(), 1u);
    const QStringList aside = others();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read(path(aside[0])), content);

    AppAllowlist changed;
    changed.added = {{"org.sample.Mail", "Mail"}};
    settings.allowlist.set(changed);
    EXPECT_EQ(read(path(aside[0])), content);
    EXPECT_EQ(AppSettings(store, {"en"}).allowlist.get(), changed);
}

// Cut by hand, the raw quotes and comma make the value a list of texts, one of them starting "@".
TEST_F(QSettingsStoreFileTest, AnAllowlistCutWhileEditedByHandIsKeptAsideAndTheStoreStillSaves) {
    const QByteArray content =
        "[General]\nconsented=true\nallowlist=@ByteArray({\"added\":[{\"bundleID\":\"org.gnome.gedit\",\"na\n";
    write(path(), content);
    QSettingsStore store(path(), err);
    AppSettings settings(store, {"en"});
    EXPECT_EQ(settings.allowlist.get(), AppAllowlist{});
    EXPECT_TRUE(settings.consented.get());
    const QStringList aside = others();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read(path(aside[0])), content);

    settings.uiLanguage.set("vi");
    EXPECT_TRUE(store.saves()) << err.str();
    EXPECT_EQ(linesSaid(), 1u) << err.str();
    EXPECT_EQ(QSettingsStore(path(), err).stringValue("uiLanguage"), "vi");
}

} // namespace
} // namespace clarivo
