#include "app/panel/PanelModel.h"

#include "core/L10n.h"
#include "support/FakePasteboard.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using Chip = PanelModel::Chip;

class PanelModelTest : public testing::Test {
protected:
    void TearDown() override { L10n::setLanguage("en"); }

    static CorrectResponse result(ResultStatus status, std::string suggestion) {
        CorrectResponse response;
        response.status = status;
        response.suggestion = std::move(suggestion);
        response.explanation = "because";
        response.fixes = {{"a", "b", "why"}};
        response.alternatives = {{"other", std::nullopt}};
        return response;
    }

    testing_support::ManualLoop loop;
    testing_support::FakePasteboard pasteboard;
    PanelModel model{loop, pasteboard};
};

TEST_F(PanelModelTest, StartsEmpty) {
    EXPECT_EQ(model.chip.get(), Chip::idle);
    EXPECT_EQ(model.chipText.get(), "");
    EXPECT_EQ(model.suggestion.get(), "");
    EXPECT_TRUE(model.fixes.get().empty());
    EXPECT_EQ(model.explanation.get(), "");
    EXPECT_TRUE(model.alternatives.get().empty());
    EXPECT_EQ(model.message.get(), "");
    EXPECT_EQ(model.allowAppName.get(), std::nullopt);
    EXPECT_FALSE(model.showOpenSettings.get());
    EXPECT_FALSE(model.copied.get());
    EXPECT_FALSE(model.speaking.get());
    EXPECT_EQ(model.tone.get(), Tone::natural);
}

TEST_F(PanelModelTest, AStatusClearsTheResultAndTheOffersButKeepsTheFlags) {
    model.show(result(ResultStatus::corrected, "Fixed."));
    model.copy();
    model.speaking.set(true);
    model.tone.set(Tone::professional);
    model.allowAppName.set("Editor");
    model.showOpenSettings.set(true);

    model.show(Chip::busy, "Typing…", "wait");
    EXPECT_EQ(model.chip.get(), Chip::busy);
    EXPECT_EQ(model.chipText.get(), "Typing…");
    EXPECT_EQ(model.message.get(), "wait");
    EXPECT_EQ(model.suggestion.get(), "");
    EXPECT_TRUE(model.fixes.get().empty());
    EXPECT_EQ(model.explanation.get(), "");
    EXPECT_TRUE(model.alternatives.get().empty());
    EXPECT_EQ(model.allowAppName.get(), std::nullopt);
    EXPECT_FALSE(model.showOpenSettings.get());
    EXPECT_TRUE(model.copied.get());
    EXPECT_TRUE(model.speaking.get());
    EXPECT_EQ(model.tone.get(), Tone::professional);
}

TEST_F(PanelModelTest, AStatusWritesInItsOrder) {
    std::vector<std::string> order;
    auto record = [&](const char* name) { return [&order, name](const auto&) { order.push_back(name); }; };
    Subscriptions subscriptions;
    subscriptions.push_back(model.chip.subscribeToChanges(record("chip")));
    subscriptions.push_back(model.chipText.subscribeToChanges(record("chipText")));
    subscriptions.push_back(model.message.subscribeToChanges(record("message")));
    subscriptions.push_back(model.suggestion.subscribeToChanges(record("suggestion")));
    subscriptions.push_back(model.allowAppName.subscribeToChanges(record("allowAppName")));
    subscriptions.push_back(model.showOpenSettings.subscribeToChanges(record("showOpenSettings")));
    subscriptions.push_back(model.copied.subscribeToChanges(record("copied")));
    model.show(Chip::warn, "x", "y");
    EXPECT_EQ(order, (std::vector<std::string>{"chip", "chipText", "message", "suggestion", "allowAppName",
                                               "showOpenSettings"}));
    order.clear();
    model.show(result(ResultStatus::unchanged, "Fine."));
    EXPECT_EQ(order, (std::vector<std::string>{"allowAppName", "showOpenSettings", "message", "chip",
                                               "chipText", "suggestion", "copied"}));
}

TEST_F(PanelModelTest, AResultSetsTheChipFromItsStatus) {
    struct Case {
        ResultStatus status;
        Chip chip;
        const char* key;
        const char* english;
    } cases[] = {
        {ResultStatus::corrected, Chip::changed, "status.corrected", "Corrected"},
        {ResultStatus::translated, Chip::changed, "status.translated", "Translated"},
        {ResultStatus::unchanged, Chip::good, "status.unchanged", "Looks correct ✓"},
        {ResultStatus::unclear, Chip::warn, "status.unclear", "Not sure"},
    };
    for (const Case& test : cases) {
        L10n::setLanguage("en");
        model.show(result(test.status, "S"));
        EXPECT_EQ(model.chip.get(), test.chip);
        EXPECT_EQ(model.chipText.get(), test.english);
        L10n::setLanguage("vi");
        model.show(result(test.status, ""));
        EXPECT_EQ(model.chip.get(), test.chip);
        EXPECT_EQ(model.chipText.get(), *L10n::vi().find(test.key));
    }
}

TEST_F(PanelModelTest, AResultClearsTheStatusOffersAndCopiedAndKeepsItsFieldsAsGiven) {
    model.show(Chip::warn, "x", "message");
    model.allowAppName.set("Editor");
    model.showOpenSettings.set(true);
    model.suggestion.set("old");
    model.copy();
    CorrectResponse response = result(ResultStatus::corrected, "  New text  ");
    response.fixes = {{"z", "", ""}, {"a", "b", "c"}};
    model.show(response);
    EXPECT_EQ(model.message.get(), "");
    EXPECT_EQ(model.allowAppName.get(), std::nullopt);
    EXPECT_FALSE(model.showOpenSettings.get());
    EXPECT_FALSE(model.copied.get());
    EXPECT_EQ(model.suggestion.get(), "  New text  ");
    EXPECT_EQ(model.fixes.get(), response.fixes);
    EXPECT_EQ(model.explanation.get(), "because");
    EXPECT_EQ(model.alternatives.get(), response.alternatives);
}

TEST_F(PanelModelTest, CopyingAnEmptySuggestionDoesNothing) {
    model.copy();
    EXPECT_TRUE(pasteboard.writes.empty());
    EXPECT_FALSE(model.copied.get());
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(PanelModelTest, ACopyIsFlaggedForOneAndAHalfSeconds) {
    model.show(result(ResultStatus::corrected, "Copy me."));
    model.copy();
    EXPECT_EQ(pasteboard.writes, std::vector<std::string>{"Copy me."});
    EXPECT_TRUE(model.copied.get());
    loop.advance(1499ms);
    EXPECT_TRUE(model.copied.get());
    loop.advance(1ms);
    EXPECT_FALSE(model.copied.get());
}

TEST_F(PanelModelTest, AnEarlierCopysResetIsNotCancelledByALaterCopy) {
    model.show(result(ResultStatus::corrected, "Copy me."));
    model.copy();
    loop.advance(1s);
    model.copy();
    loop.advance(500ms);
    EXPECT_FALSE(model.copied.get()); // 1.5 s after the first copy
    EXPECT_EQ(pasteboard.writes.size(), 2u);
}

TEST_F(PanelModelTest, AResetAfterTheModelIsGoneDoesNothing) {
    auto transient = std::make_unique<PanelModel>(loop, pasteboard);
    transient->suggestion.set("text");
    transient->copy();
    transient.reset();
    loop.advance(2s);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(PanelModelTest, ActionsCallTheirCallbackAndNothingWhileUnset) {
    using Action = PanelModel::Action;
    for (Action action :
         {Action::allow, Action::openSettings, Action::listen, Action::close, Action::toggleTone})
        model.trigger(action);

    std::vector<std::string> called;
    model.onAllow = [&] { called.push_back("allow"); };
    model.onOpenSettings = [&] { called.push_back("openSettings"); };
    model.onListen = [&] { called.push_back("listen"); };
    model.onClose = [&] { called.push_back("close"); };
    model.onToggleTone = [&] { called.push_back("toggleTone"); };
    for (Action action :
         {Action::toggleTone, Action::close, Action::listen, Action::openSettings, Action::allow})
        model.trigger(action);
    EXPECT_EQ(called, (std::vector<std::string>{"toggleTone", "close", "listen", "openSettings", "allow"}));
}

} // namespace
} // namespace clarivo
