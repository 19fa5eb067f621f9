#include "capture/AXRead.h"
#include "core/FieldPolicy.h"
#include "support/SimulatedAccessibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace clarivo {
namespace {

using testing_support::SimulatedAccessibility;

constexpr ProcessID browserPID = 100;
constexpr ProcessID otherPID = 200;

// An application with a window; tests hang their fields below it.
class AXReadTest : public testing::Test {
protected:
    AXReadTest() : app(ax.addApplication(browserPID)), window(ax.addChild(app, "AXWindow")) {}

    // A web area holding a group with a text area; the caret's marker, when set, points into it.
    struct WebPage {
        AXElement area, group, textArea, inner;
    };
    WebPage addWebPage() {
        AXElement area = ax.addChild(window, "AXWebArea");
        AXElement group = ax.addChild(area, "AXGroup");
        AXElement textArea = ax.addChild(group, "AXTextArea");
        AXElement inner = ax.addChild(textArea, "AXStaticText");
        return {area, group, textArea, inner};
    }
    void addMarkers(const AXElement& root, const AXElement& target) {
        ax.set(root, "AXSelectedTextMarkerRange", AXOpaque{});
        ax.setParameterized(root, "AXStartTextMarkerForTextMarkerRange", [](const AXValue&) {
            return AXReply{AXError::success, AXOpaque{}};
        });
        ax.setParameterized(root, "AXUIElementForTextMarker", [target](const AXValue&) {
            return AXReply{AXError::success, target};
        });
    }

    SimulatedAccessibility ax;
    AXRead read{ax};
    AXElement app;
    AXElement window;
};

TEST_F(AXReadTest, NativeFieldIsFoundFromTheAppFocusWithTwoReadsAndARoleTest) {
    AXElement field = ax.addChild(window, "AXTextField");
    ax.focus(field);
    ax.clearCalls();
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true), (AXRead::Resolution{field, "app", false}));
    EXPECT_EQ(ax.countCalls("attr"), 3u) << testing::PrintToString(ax.calls());
    EXPECT_EQ(ax.countCalls("pid"), 1u);
}

TEST_F(AXReadTest, SystemFocusOfTheSameProcessCountsWhenTheAppFails) {
    AXElement area = ax.addChild(window, "AXTextArea");
    ax.focus(area);
    ax.fail(app, "AXFocusedUIElement", AXError::cannotComplete);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true), (AXRead::Resolution{area, "system", false}));
}

TEST_F(AXReadTest, SystemFocusOfAnotherProcessIsIgnored) {
    AXElement button = ax.addChild(window, "AXButton");
    ax.focus(button);
    AXElement otherApp = ax.addApplication(otherPID);
    AXElement panelField = ax.addChild(otherApp, "AXTextField");
    ax.set(ax.systemWide(), "AXFocusedUIElement", panelField);
    EXPECT_EQ(read.systemFocused(browserPID), std::nullopt);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, false),
              (AXRead::Resolution{button, "none", false}));
}

TEST_F(AXReadTest, FocusedNonTextElementIsTheFallbackAndReportsTheSearchPermission) {
    AXElement button = ax.addChild(window, "AXButton");
    ax.focus(button);
    for (bool allowSearch : {true, false})
        EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, allowSearch),
                  (AXRead::Resolution{button, "none", allowSearch}));
}

TEST_F(AXReadTest, MarkerPathFindsTheTextBoxUnderTheCaretInAWebArea) {
    WebPage page = addWebPage();
    ax.focus(page.area);
    addMarkers(page.area, page.inner);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true),
              (AXRead::Resolution{page.textArea, "marker", false}));
}

TEST_F(AXReadTest, SearchRunsOnlyWhenAllowed) {
    WebPage page = addWebPage();
    ax.focus(page.area);
    ax.set(page.textArea, "AXFocused", true);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true),
              (AXRead::Resolution{page.textArea, "search", true}));
    ax.clearCalls();
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, false),
              (AXRead::Resolution{page.area, "none", false}));
    EXPECT_EQ(ax.countCalls("attr " + page.group.identity()), 0u) << "no search below the web area";
}

TEST_F(AXReadTest, SearchFollowsAFocusedContainerIntoItsMarkers) {
    WebPage page = addWebPage();
    ax.focus(page.area);
    ax.set(page.group, "AXFocused", true);
    addMarkers(page.group, page.inner);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true),
              (AXRead::Resolution{page.textArea, "marker", true}));
}

TEST_F(AXReadTest, FocusedWindowIsSearchedWhenNothingIsFocused) {
    AXElement field = ax.addChild(ax.addChild(window, "AXGroup"), "AXTextField");
    ax.set(field, "AXFocused", true);
    ax.set(app, "AXFocusedWindow", window);
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, true), (AXRead::Resolution{field, "search", true}));
    EXPECT_EQ(read.resolve(app, browserPID, std::nullopt, false),
              (AXRead::Resolution{std::nullopt, "none", false}));
}

TEST_F(AXReadTest, RememberedElementIsReusedOnlyWhileFocused) {
    WebPage page = addWebPage();
    ax.focus(page.area);
    ax.set(page.textArea, "AXFocused", true);
    EXPECT_EQ(read.resolve(app, browserPID, page.textArea, false),
              (AXRead::Resolution{page.textArea, "cached", false}));
    ax.set(page.textArea, "AXFocused", false);
    EXPECT_EQ(read.resolve(app, browserPID, page.textArea, false),
              (AXRead::Resolution{page.area, "none", false}));
}

TEST_F(AXReadTest, HandlesAreComparedByTheElementTheyDenote) {
    AXElement field = ax.addChild(window, "AXTextField");
    ax.set(field, "AXHighestEditableAncestor", AXElement(field.identity()));
    EXPECT_TRUE(read.isEditableRoot(field));
    ax.set(field, "AXHighestEditableAncestor", window);
    EXPECT_FALSE(read.isEditableRoot(field));
}

TEST_F(AXReadTest, AttributesOfAnotherKindAreAbsent) {
    AXElement field = ax.addChild(window, "AXTextField");
    ax.set(field, "AXValue", std::int64_t{5});
    ax.set(field, "AXParent", std::string("not an element"));
    EXPECT_EQ(read.attr<std::string>(field, "AXValue"), std::nullopt);
    EXPECT_EQ(read.parent(field), std::nullopt);
    EXPECT_TRUE(read.children(field).empty());
    ax.fail(field, "AXRole", AXError::apiDisabled);
    EXPECT_EQ(read.role(field), std::nullopt);
}

TEST_F(AXReadTest, AllTextAsksForAtMostTwentyThousandUnits) {
    AXElement region = ax.addChild(window, "AXGroup");
    std::optional<AXRange> asked;
    ax.setParameterized(region, "AXStringForRange", [&asked](const AXValue& parameter) {
        asked = std::get<AXRange>(parameter);
        return AXReply{AXError::success, std::string("text")};
    });
    ax.set(region, "AXNumberOfCharacters", std::int64_t{50000});
    EXPECT_EQ(read.allText(region), "text");
    EXPECT_EQ(asked, (AXRange{0, 20000}));

    asked.reset();
    ax.set(region, "AXNumberOfCharacters", std::int64_t{0});
    EXPECT_EQ(read.allText(region), std::nullopt);
    EXPECT_FALSE(asked);
}

TEST_F(AXReadTest, FieldInfoPrefersTheIdentifierOverTheDOMIdentifier) {
    AXElement field = ax.addChild(window, "AXTextField");
    ax.set(field, "AXSubrole", std::string("AXSecureTextField"));
    ax.set(field, "AXTitle", std::string("Title"));
    ax.set(field, "AXDescription", std::string("Label"));
    ax.set(field, "AXDOMIdentifier", std::string("dom-id"));
    ax.set(field, "AXPlaceholderValue", std::string("Placeholder"));
    ax.setSettable(field, "AXValue");
    FieldInfo info = read.fieldInfo(field);
    EXPECT_EQ(info, (FieldInfo{"AXTextField", "AXSecureTextField", "Title", "Label", "dom-id", "Placeholder",
                               true, false}));
    ax.set(field, "AXIdentifier", std::string("native-id"));
    EXPECT_EQ(read.fieldInfo(field).identifier, "native-id");
}

// Forms that put a visible label beside a field without linking the two.
class VisibleLabelTest : public AXReadTest {
protected:
    AXElement text(const AXElement& parent, const std::string& words) {
        AXElement label = ax.addChild(parent, "AXStaticText");
        ax.set(label, "AXValue", words);
        return label;
    }
    AXElement field(const AXElement& parent) { return ax.addChild(parent, "AXTextField"); }
};

TEST_F(VisibleLabelTest, IsTheNearestTextLeftOfTheFieldInItsRow) {
    AXElement row = ax.addChild(window, "AXGroup");
    text(row, "Name");
    field(row);
    text(row, "Card number");
    AXElement card = field(row);
    EXPECT_EQ(read.visibleLabel(card), "Card number");
}

TEST_F(VisibleLabelTest, IsTheTextOfARowListedFieldFirstWhenTheRowHoldsNoOtherControl) {
    AXElement grid = ax.addChild(window, "AXGroup");
    AXElement entry = field(grid);
    text(grid, "Social security number");
    EXPECT_EQ(read.visibleLabel(entry), "Social security number");

    AXElement form = ax.addChild(window, "AXGroup");
    AXElement first = field(form);
    text(form, "Name");
    field(form);
    EXPECT_EQ(read.visibleLabel(first), std::nullopt);
}

TEST_F(VisibleLabelTest, IsTheTextAboveTheFieldsRow) {
    text(window, "Mật khẩu");
    AXElement row = ax.addChild(window, "AXGroup");
    ax.addChild(row, "AXUnknown"); // an icon
    AXElement entry = field(row);
    EXPECT_EQ(read.visibleLabel(entry), "Mật khẩu");
}

TEST_F(VisibleLabelTest, IsTheTextOfAWebBlockBeforeTheField) {
    AXElement area = ax.addChild(window, "AXWebArea");
    AXElement wrapped = ax.addChild(area, "AXGroup");
    text(wrapped, "Card");
    text(wrapped, "CVV");
    AXElement input = field(area);
    EXPECT_EQ(read.visibleLabel(input), "CVV");

    AXElement page = ax.addChild(window, "AXWebArea");
    AXElement div = ax.addChild(page, "AXGroup");
    ax.set(div, "AXValue", std::string("Social security number"));
    EXPECT_EQ(read.visibleLabel(field(page)), "Social security number");
}

TEST_F(VisibleLabelTest, IsNotTakenFromAnotherFieldsRowNorAcrossAControl) {
    AXElement first = ax.addChild(window, "AXGroup");
    text(first, "Card number");
    field(first);
    AXElement second = ax.addChild(window, "AXGroup");
    AXElement unlabelled = field(second);
    EXPECT_EQ(read.visibleLabel(unlabelled), std::nullopt);

    AXElement row = ax.addChild(window, "AXGroup");
    text(row, "CVV");
    ax.addChild(row, "AXButton");
    AXElement afterButton = field(row);
    EXPECT_EQ(read.visibleLabel(afterButton), std::nullopt);
}

TEST_F(VisibleLabelTest, IsFoundForAFieldWithItsOwnNameAndOnlyAddsRefusals) {
    AXElement row = ax.addChild(window, "AXGroup");
    text(row, "Security code");
    AXElement named = field(row);
    ax.set(named, "AXTitle", std::string("Message"));
    ax.setSettable(named, "AXValue");
    EXPECT_EQ(read.visibleLabel(named), "Security code");

    FieldInfo info = read.fieldInfo(named);
    EXPECT_EQ(FieldPolicy::decide(info), FieldDecision::read);
    info.visibleLabel = read.visibleLabel(named);
    EXPECT_EQ(FieldPolicy::decide(info), FieldDecision::sensitive);
}

TEST_F(VisibleLabelTest, StopsAtTheWindowAndIgnoresProseAndBlankText) {
    text(app, "Password");
    text(window, std::string(AXRead::maxLabelBytes + 1, 'p'));
    text(window, "   ");
    AXElement entry = field(window);
    EXPECT_EQ(read.visibleLabel(entry), std::nullopt);
}

// Labels placed by where the toolkit draws them, whatever the order of the tree.
class PlacedLabelTest : public VisibleLabelTest {
protected:
    AXElement placed(AXElement element, AXRect bounds) {
        ax.set(element, "AXFrame", bounds);
        return element;
    }
    AXElement text(const AXElement& parent, const std::string& words, AXRect bounds) {
        return placed(VisibleLabelTest::text(parent, words), bounds);
    }
    AXElement field(const AXElement& parent, AXRect bounds) {
        return placed(VisibleLabelTest::field(parent), bounds);
    }
    static AXRect labelCell(int row) { return {20, 37 + 40 * row, 80, 34}; }
    static AXRect entryCell(int row) { return {114, 37 + 40 * row, 168, 34}; }
};

TEST_F(PlacedLabelTest, IsTheTextOnTheFieldsRowInAGridListedLastAttachedFirst) {
    // A form dialog's grid: labels in one column, fields in the next, the last row first.
    AXElement grid = ax.addChild(window, "AXGroup");
    const std::vector<std::string> labels{"Name", "Password", "Card number", "Comment"};
    std::vector<std::optional<AXElement>> fields(labels.size());
    for (int row = static_cast<int>(labels.size()) - 1; row >= 0; --row) {
        fields[static_cast<std::size_t>(row)] = field(grid, entryCell(row));
        text(grid, labels[static_cast<std::size_t>(row)], labelCell(row));
    }
    for (std::size_t row = 0; row < labels.size(); ++row)
        EXPECT_EQ(read.visibleLabel(*fields[row]), labels[row]) << "row " << row;

    // The field and each of the seven others: one position each, found in the field's container.
    ax.clearCalls();
    read.visibleLabel(*fields[2]);
    auto frames = std::count_if(ax.calls().begin(), ax.calls().end(),
                                [](const std::string& call) { return call.ends_with(" AXFrame"); });
    EXPECT_EQ(frames, 8);
    EXPECT_LE(ax.callCount(), 40u) << testing::PrintToString(ax.calls());
}

TEST_F(PlacedLabelTest, LayoutsWhereTheTreeOrderMisleads) {
    struct Layout {
        std::string name;
        std::function<AXElement(const AXElement& root)> build;
        std::optional<std::string> label;
    };
    const std::vector<Layout> layouts{
        {"the nearest text in the tree is on the row above, in the label column",
         [this](const AXElement& root) {
             text(root, "Card number", labelCell(0));
             AXElement unlabelled = field(root, entryCell(1));
             field(root, entryCell(0));
             return unlabelled;
         },
         std::nullopt},
        {"the text just above, over the field's columns",
         [this](const AXElement& root) {
             text(root, "PIN", {114, 10, 40, 20});
             AXElement row = placed(ax.addChild(root, "AXGroup"), {114, 34, 168, 34});
             ax.addChild(row, "AXUnknown");
             return field(row, {114, 34, 168, 34});
         },
         "PIN"},
        {"the text below the field labels the next one",
         [this](const AXElement& root) {
             AXElement entry = field(root, entryCell(0));
             text(root, "Password", {114, 75, 60, 20});
             return entry;
         },
         std::nullopt},
        {"a field between the text above and this one",
         [this](const AXElement& root) {
             text(root, "Password", {114, 10, 60, 20});
             field(root, {114, 34, 168, 34});
             return field(root, {114, 74, 168, 34});
         },
         std::nullopt},
        {"a button between the text and the field, one container apart",
         [this](const AXElement& root) {
             text(root, "CVV", {0, 0, 50, 30});
             AXElement row = placed(ax.addChild(root, "AXGroup"), {60, 0, 300, 30});
             placed(ax.addChild(row, "AXButton"), {60, 0, 40, 30});
             return field(row, {110, 0, 200, 30});
         },
         std::nullopt},
        {"text inline in a web paragraph, the second field after its own words",
         [this](const AXElement& root) {
             AXElement paragraph = placed(ax.addChild(root, "AXGroup"), {12, 196, 1026, 21});
             text(paragraph, "Your name ", {12, 196, 90, 19});
             field(paragraph, {101, 196, 180, 21});
             text(paragraph, " and PIN ", {280, 196, 73, 19});
             return field(paragraph, {352, 196, 180, 21});
         },
         " and PIN "},
        {"a heading far up the window",
         [this](const AXElement& root) {
             text(root, "Account password", {114, 10, 200, 20});
             return field(root, {114, 200, 168, 34});
         },
         std::nullopt},
    };
    for (const Layout& layout : layouts) {
        AXElement root = placed(ax.addChild(window, "AXGroup"), {0, 0, 400, 400});
        EXPECT_EQ(read.visibleLabel(layout.build(root)), layout.label) << layout.name;
    }
}

TEST_F(PlacedLabelTest, FollowsTheTreeOrderWhereTheFieldHasNoPosition) {
    AXElement grid = ax.addChild(window, "AXGroup");
    text(grid, "Card number", labelCell(0));
    AXElement entry = field(grid, entryCell(1));
    ax.set(entry, "AXFrame", AXRect{114, 77, 0, 0});
    EXPECT_EQ(read.visibleLabel(entry), "Card number");
}

TEST_F(VisibleLabelTest, IsTheHeaderOfTheCellsColumnOrElseOfItsRow) {
    AXElement table = ax.addChild(window, "AXGroup");
    AXElement headerRow = ax.addChild(table, "AXGroup");
    AXElement item = ax.addChild(headerRow, "AXUnknown");
    ax.set(item, "AXTitle", std::string("Item"));
    AXElement secret = ax.addChild(headerRow, "AXUnknown");
    ax.set(secret, "AXTitle", std::string("Password"));
    AXElement row = ax.addChild(table, "AXGroup");
    AXElement first = ax.addChild(row, "AXCell");
    AXElement second = ax.addChild(row, "AXCell");
    AXElement inFirst = field(first);
    AXElement inSecond = field(second);
    ax.set(first, "AXColumnHeaderUIElements", std::vector<AXElement>{item});
    ax.set(second, "AXColumnHeaderUIElements", std::vector<AXElement>{secret});
    EXPECT_EQ(read.visibleLabel(inFirst), "Item");
    EXPECT_EQ(read.visibleLabel(inSecond), "Password");

    // No column header: the row's, and the cell's own text before the field comes first.
    ax.unset(second, "AXColumnHeaderUIElements");
    AXElement rowHeader = ax.addChild(row, "AXUnknown");
    ax.set(rowHeader, "AXTitle", std::string("PIN"));
    ax.set(second, "AXRowHeaderUIElements", std::vector<AXElement>{rowHeader});
    EXPECT_EQ(read.visibleLabel(inSecond), "PIN");
    AXElement third = ax.addChild(row, "AXCell");
    ax.set(third, "AXColumnHeaderUIElements", std::vector<AXElement>{item});
    text(third, "CVV");
    EXPECT_EQ(read.visibleLabel(field(third)), "CVV");
}

} // namespace
} // namespace clarivo
