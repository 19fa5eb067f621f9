#include "app/panel/PanelView.h"

#include "app/panel/PanelStyle.h"
#include "app/panel/PanelWidgets.h"
#include "core/L10n.h"
#include "support/FakePasteboard.h"
#include "support/ManualLoop.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using Chip = PanelModel::Chip;

class PanelViewTest : public testing::Test {
protected:
    void TearDown() override { L10n::setLanguage("en"); }

    template <class Widget = QWidget> Widget* part(const char* name) const {
        auto* found = view.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    bool shown(const char* name) const { return part(name)->isVisibleTo(&view); }

    // The rows of a repeated kind that are shown, in column order.
    std::vector<QLabel*> shownRows(const char* name) const {
        std::vector<QLabel*> rows;
        for (QLabel* label : view.findChildren<QLabel*>(QLatin1String(name)))
            if (label->isVisibleTo(&view))
                rows.push_back(label);
        std::sort(rows.begin(), rows.end(), [this](QLabel* a, QLabel* b) { return row(a) < row(b); });
        return rows;
    }
    int row(const QWidget* widget) const { return view.layout()->indexOf(widget); }

    static QString plainText(const QLabel* label) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }

    // The formats of the runs of a rich-text row, with their text.
    static std::vector<std::pair<QString, QTextCharFormat>> runs(const QLabel* label) {
        QTextDocument document;
        document.setHtml(label->text());
        std::vector<std::pair<QString, QTextCharFormat>> result;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it)
            result.emplace_back(it.fragment().text(), it.fragment().charFormat());
        return result;
    }

    void showResult(std::string suggestion) {
        CorrectResponse response;
        response.status = ResultStatus::corrected;
        response.suggestion = std::move(suggestion);
        model.show(response);
    }

    testing_support::ManualLoop loop;
    testing_support::FakePasteboard pasteboard;
    PanelModel model{loop, pasteboard};
    PanelView view{model};
};

TEST_F(PanelViewTest, AFreshModelShowsOnlyTheHeadRow) {
    EXPECT_EQ(text("chipText"), "Clarivo");
    auto* tone = part<QAbstractButton>("toneButton");
    EXPECT_EQ(tone->text(), "Natural");
    EXPECT_EQ(tone->toolTip(), "Tone");
    EXPECT_EQ(part("closeButton")->toolTip(), "Hide");
    for (const char* name :
         {"suggestion", "explanation", "buttonRow", "message", "allowButton", "openSettingsButton"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_TRUE(shownRows("fix").empty());
    EXPECT_TRUE(shownRows("alternative").empty());
}

// What a widget paints itself, without any window background, on a transparent ground.
QImage paintedAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QRect paintedArea(QWidget& widget) {
    const QImage image = paintedAlone(widget);
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

TEST_F(PanelViewTest, TheCloseButtonIsAWideTargetAroundASmallCross) {
    auto* close = part<QAbstractButton>("closeButton");
    view.resize(PanelStyle::width, view.fittingHeight());
    view.layout()->activate();
    EXPECT_GE(close->width(), PanelStyle::closeTarget);
    EXPECT_GE(close->height(), PanelStyle::closeTarget);
    const QRect cross = paintedArea(*close);
    const int glyph = close->fontMetrics().height();
    // Two arms of 0.22 line heights, the pen and its antialiased edge.
    EXPECT_LE(cross.width(), glyph * 0.44 + 4) << "the cross keeps its size in the larger target";
    EXPECT_NEAR(cross.center().x(), close->width() / 2, 1);
    EXPECT_NEAR(cross.center().y(), close->height() / 2, 1);
}

TEST_F(PanelViewTest, CornersAreRoundOnlyWhereTheWindowBlendsThem) {
    view.resize(PanelStyle::width, view.fittingHeight());
    const auto cornerPainted = [this] { return paintedAlone(view).pixelColor(1, 1).alpha() > 0; };
    EXPECT_FALSE(cornerPainted());
    view.setRoundCorners(false);
    EXPECT_TRUE(cornerPainted());
}

TEST_F(PanelViewTest, TheChipDotIsDrawnInTheChipsColour) {
    const PanelStyle::Colours colours = PanelStyle::colours(view.palette());
    for (Chip chip : {Chip::idle, Chip::busy, Chip::good, Chip::changed, Chip::warn, Chip::error}) {
        model.chip.set(chip);
        auto* dot = part<ChipDot>("chipDot");
        const QColor drawn =
            dot->grab().toImage().pixelColor(PanelStyle::chipDotSize / 2, PanelStyle::chipDotSize / 2);
        EXPECT_EQ(drawn.rgb(), PanelStyle::chipColour(chip, colours).rgb()) << static_cast<int>(chip);
    }
    EXPECT_EQ(PanelStyle::chipColour(Chip::changed, colours), QColor::fromRgbF(0.06f, 0.46f, 0.43f));
    EXPECT_EQ(PanelStyle::chipColour(Chip::idle, colours), colours.secondary);
}

TEST_F(PanelViewTest, AResultWithoutExtrasShowsTheSuggestionAndTheButtons) {
    showResult("Fine as it is.");
    EXPECT_TRUE(shown("suggestion"));
    EXPECT_EQ(text("suggestion"), "Fine as it is.");
    EXPECT_TRUE(part<QLabel>("suggestion")->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(shown("buttonRow"));
    EXPECT_EQ(part<QPushButton>("copyButton")->text(), "Copy");
    EXPECT_EQ(part<QPushButton>("listenButton")->text(), "Listen");
    EXPECT_TRUE(shownRows("fix").empty());
    EXPECT_FALSE(shown("explanation"));
    EXPECT_TRUE(shownRows("alternative").empty());
    EXPECT_FALSE(shown("message"));
}

TEST_F(PanelViewTest, ResultRowsComeInTheirOrderWithTheirTexts) {
    CorrectResponse response;
    response.status = ResultStatus::corrected;
    response.suggestion = "I went home.";
    response.fixes = {{"go", "went", "past tense"}, {"the home", "", ""}, {"a  <b>", "x&y", ""}};
    response.explanation = "Use the past.";
    response.alternatives = {{"I headed home.", "casual"}, {"I returned.", std::nullopt}, {"Home.", ""}};
    model.show(response);

    const std::vector<QLabel*> fixes = shownRows("fix");
    ASSERT_EQ(fixes.size(), 3u);
    EXPECT_EQ(plainText(fixes[0]), "go → went · past tense");
    EXPECT_EQ(plainText(fixes[1]), "the home → ∅");
    EXPECT_EQ(plainText(fixes[2]), "a  <b> → x&y"); // service text is shown as text, blanks kept
    const std::vector<QLabel*> alternatives = shownRows("alternative");
    ASSERT_EQ(alternatives.size(), 3u);
    EXPECT_EQ(alternatives[0]->text(), "Also: I headed home. · casual");
    EXPECT_EQ(alternatives[1]->text(), "Also: I returned.");
    EXPECT_EQ(alternatives[2]->text(), "Also: Home. · ");
    EXPECT_EQ(text("explanation"), "Use the past.");

    EXPECT_LT(row(part("suggestion")), row(fixes.front()));
    EXPECT_LT(row(fixes.back()), row(part("explanation")));
    EXPECT_LT(row(part("explanation")), row(alternatives.front()));
    EXPECT_LT(row(alternatives.back()), row(part("buttonRow")));

    // Fewer entries later: the extra rows go away.
    response.fixes.resize(1);
    response.alternatives.clear();
    model.show(response);
    EXPECT_EQ(shownRows("fix").size(), 1u);
    EXPECT_TRUE(shownRows("alternative").empty());
}

TEST_F(PanelViewTest, AFixRowStrikesTheOldTextAndEmphasisesTheNew) {
    const PanelStyle::Colours colours = PanelStyle::colours(view.palette());
    CorrectResponse response;
    response.suggestion = "x";
    response.fixes = {{"buyed", "", ""}};
    model.show(response);
    const auto parts = runs(shownRows("fix").at(0));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].first, "buyed");
    EXPECT_TRUE(parts[0].second.fontStrikeOut());
    EXPECT_EQ(parts[0].second.foreground().color().name(), colours.secondary.name());
    EXPECT_EQ(parts[1].first, " → ");
    EXPECT_EQ(parts[1].second.foreground().color().name(), colours.primary.name());
    EXPECT_EQ(parts[2].first, "∅");
    EXPECT_EQ(parts[2].second.fontWeight(), QFont::Bold);
    EXPECT_EQ(parts[2].second.foreground().color().name(), colours.accent.name());
}

TEST_F(PanelViewTest, ASuggestionHidesTheMessage) {
    model.show(Chip::idle, "", "A message");
    EXPECT_TRUE(shown("message"));
    EXPECT_EQ(text("message"), "A message");
    model.suggestion.set("A suggestion");
    EXPECT_FALSE(shown("message"));
    EXPECT_TRUE(shown("suggestion"));
}

TEST_F(PanelViewTest, TheAllowButtonComesAboveOpenSettingsBelowTheMessage) {
    model.show(Chip::warn, "Not in your app list", "AT&T isn’t in your app list.");
    model.allowAppName.set("AT&T");
    model.showOpenSettings.set(true);
    auto* allow = part<QPushButton>("allowButton");
    auto* openSettings = part<QPushButton>("openSettingsButton");
    EXPECT_TRUE(shown("allowButton"));
    EXPECT_TRUE(shown("openSettingsButton"));
    EXPECT_EQ(allow->text(), "Allow “AT&&T”"); // shows as AT&T, not as a mnemonic
    EXPECT_EQ(openSettings->text(), "Open System Settings");
    EXPECT_LT(row(part("message")), row(allow));
    EXPECT_LT(row(allow), row(openSettings));
}

TEST_F(PanelViewTest, TextsFollowTheInterfaceLanguageAtEveryRedraw) {
    model.tone.set(Tone::professional);
    EXPECT_EQ(part<QAbstractButton>("toneButton")->text(), "Professional");
    L10n::setLanguage("vi");
    model.tone.set(Tone::professional);
    EXPECT_EQ(part<QAbstractButton>("toneButton")->text(), "Chuyên nghiệp");
    EXPECT_EQ(part("toneButton")->toolTip(), QString::fromStdString(L10n::t("menu.tone")));
}

TEST_F(PanelViewTest, ButtonsCopyAndCallTheirActions) {
    showResult("Copy me.");
    std::vector<std::string> called;
    auto* copy = part<QPushButton>("copyButton");
    auto* listen = part<QPushButton>("listenButton");
    auto* tone = part<QAbstractButton>("toneButton");
    auto* close = part<QAbstractButton>("closeButton");
    listen->click(); // nothing installed: nothing happens
    model.onListen = [&] { called.push_back("listen"); };
    model.onToggleTone = [&] { called.push_back("tone"); };
    model.onClose = [&] { called.push_back("close"); };

    copy->click();
    EXPECT_EQ(pasteboard.writes, std::vector<std::string>{"Copy me."});
    EXPECT_EQ(copy->text(), "Copied");
    listen->click();
    tone->click();
    close->click();
    EXPECT_EQ(called, (std::vector<std::string>{"listen", "tone", "close"}));

    model.speaking.set(true);
    EXPECT_EQ(listen->text(), "Stop");
}

TEST_F(PanelViewTest, ALongSuggestionWrapsAndTheFittingHeightGrows) {
    showResult("Short.");
    const int shortHeight = view.fittingHeight();
    showResult("This is a considerably longer sentence that cannot possibly fit on one line of the panel, "
               "so it has to wrap onto several lines without losing a single word at the end.");
    const int longHeight = view.fittingHeight();
    EXPECT_GT(longHeight, shortHeight);

    // Laid out at its fitting height, every row gets all the height it needs: nothing is cut.
    view.resize(PanelStyle::width, longHeight);
    view.layout()->activate();
    auto* suggestion = part<QLabel>("suggestion");
    EXPECT_EQ(suggestion->width(), PanelStyle::textWidth);
    EXPECT_GE(suggestion->height(), suggestion->heightForWidth(PanelStyle::textWidth));
    EXPECT_GT(suggestion->height(), 2 * suggestion->fontMetrics().lineSpacing());
    EXPECT_LE(part("buttonRow")->geometry().bottom(), longHeight - PanelStyle::inset);
}

TEST_F(PanelViewTest, AFreshPanelIsOnlyAsHighAsItsHead) {
    const int height = view.fittingHeight();
    const int headHeight =
        std::max({part("toneButton")->sizeHint().height(), part("closeButton")->sizeHint().height(),
                  part("chipText")->sizeHint().height()});
    EXPECT_GE(height, 2 * PanelStyle::inset + PanelStyle::chipDotSize);
    EXPECT_LE(height, 2 * PanelStyle::inset + headHeight + 2);
}

} // namespace
} // namespace clarivo
