#include "app/shell/Previews.h"

#include "app/panel/PanelStyle.h"
#include "core/L10n.h"
#include "support/InMemoryStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace clarivo {
namespace {

const char* const baseNames[] = {"panel-corrected", "panel-corrected-dark", "panel-translated",
                                 "panel-unchanged", "panel-permission",     "welcome"};

class PreviewsTest : public testing::Test {
protected:
    void TearDown() override { L10n::setLanguage("en"); }

    std::string render(const QString& to, const char* language) {
        std::ostringstream out;
        Previews(store, {"en-US"}, out).render(to.toStdString(), language);
        return out.str();
    }
    static std::string expectedLines(const char* language) {
        std::string lines;
        for (const char* name : baseNames)
            lines += std::string("rendered ") + name + "-" + language + ".png\n";
        return lines;
    }
    QImage image(const char* name) const { return QImage(directory.filePath(QLatin1String(name))); }

    testing_support::InMemoryStore store;
    QTemporaryDir directory;
};

TEST_F(PreviewsTest, SixImagesPerLanguageInOrder) {
    for (const char* language : {"en", "vi", "fr"}) {
        EXPECT_EQ(render(directory.path(), language), expectedLines(language));
        for (const char* name : baseNames) {
            const QString file =
                QStringLiteral("%1-%2.png").arg(QLatin1String(name), QLatin1String(language));
            EXPECT_FALSE(QImage(directory.filePath(file)).isNull()) << file.toStdString();
        }
        EXPECT_EQ(L10n::language(), language == std::string("vi") ? "vi" : "en");
    }
    // The sample sentences stay English; only reasons and explanation follow the language.
    EXPECT_NE(image("panel-corrected-en.png"), image("panel-corrected-vi.png"));
    EXPECT_EQ(image("panel-corrected-en.png"), image("panel-corrected-fr.png"));
    EXPECT_EQ(store.writes(), 0u);
}

TEST_F(PreviewsTest, ThePanelSitsPaddedOnItsBackdropWithRoundedCorners) {
    render(directory.path(), "en");
    for (bool dark : {false, true}) {
        const QImage panel = image(dark ? "panel-corrected-dark-en.png" : "panel-corrected-en.png");
        ASSERT_EQ(panel.width(), PanelStyle::width + 24);
        const int backdrop = dark ? 31 : 237; // white level 0.12 or 0.93
        EXPECT_EQ(panel.pixelColor(0, 0).red(), backdrop);
        EXPECT_EQ(panel.pixelColor(12 + 1, 12 + 1).red(), backdrop) << "a rounded corner shows the backdrop";
        const QColor inside = panel.pixelColor(12 + 3, panel.height() / 2);
        EXPECT_EQ(inside, PanelStyle::palette(dark).color(QPalette::Window));
    }
    EXPECT_GT(image("panel-corrected-en.png").height(), image("panel-unchanged-en.png").height());
    EXPECT_EQ(image("welcome-en.png").width(), 520 + 24);
}

TEST_F(PreviewsTest, TheRenderersLanguageWinsOverTheStoredOne) {
    store.setString("uiLanguage", "vi");
    render(directory.path(), "en");
    EXPECT_EQ(L10n::language(), "en");
    EXPECT_EQ(store.writes(), 1u);
}

TEST_F(PreviewsTest, EarlierImagesAreOverwrittenAndMissingDirectoriesMade) {
    const QString nested = directory.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(nested));
    QFile stale(nested + QStringLiteral("/panel-corrected-en.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    render(nested, "en");
    EXPECT_FALSE(QImage(nested + QStringLiteral("/panel-corrected-en.png")).isNull());

    const QString deeper = directory.filePath(QStringLiteral("x/y/z"));
    EXPECT_EQ(render(deeper, "en"), expectedLines("en"));
    EXPECT_FALSE(QImage(deeper + QStringLiteral("/welcome-en.png")).isNull());
}

TEST_F(PreviewsTest, AnUnwritableDirectoryIsSkippedSilently) {
    QFile file(directory.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The lines still come: each image was produced, only its writing failed.
    EXPECT_EQ(render(file.fileName() + QStringLiteral("/inside"), "en"), expectedLines("en"));
}

} // namespace
} // namespace clarivo
