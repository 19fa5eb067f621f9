#include "app/shell/StatusMenu.h"

#include "AppControllerFixture.h"
#include "app/panel/FloatingPanel.h"
#include "app/platform/ShortcutKeys.h"
#include "app/platform/SuperKeyName.h"
#include "core/L10n.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clarivo {
namespace {

using testing_support::AppControllerTest;

class StatusMenuTest : public AppControllerTest {
protected:
    void SetUp() override {
        consent();
        launch();
    }
    QMenu& open() {
        QMenu& menu = controller->statusMenu()->menu();
        emit menu.aboutToShow();
        return menu;
    }
    static std::vector<std::string> titles(const QMenu& menu) {
        std::vector<std::string> result;
        for (const QAction* action : menu.actions())
            result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return result;
    }
    QAction* item(const std::string& title) {
        for (QAction* action : open().actions())
            if (action->text().toStdString() == title)
                return action;
        return nullptr;
    }
    QMenu* submenu(const char* key) {
        QAction* action = item(L10n::t(key));
        return action ? action->menu() : nullptr;
    }
    static std::vector<std::string> checked(const QMenu& menu) {
        std::vector<std::string> result;
        for (const QAction* action : menu.actions())
            if (action->isChecked())
                result.push_back(action->data().toString().toStdString());
        return result;
    }
    static QAction* represented(const QMenu& menu, const std::string& value) {
        for (QAction* action : menu.actions())
            if (action->data().toString().toStdString() == value)
                return action;
        return nullptr;
    }
};

TEST_F(StatusMenuTest, ListsTheItemsInOrderWithTheConditionalOnesAbsent) {
    EXPECT_EQ(titles(open()), (std::vector<std::string>{L10n::t("menu.monitoring"), L10n::t("menu.hidePanel"),
                                                        "-", L10n::t("menu.tone"), L10n::t("menu.practice"),
                                                        L10n::t("menu.explain"), "-",
                                                        L10n::t("menu.checkNow"), L10n::t("menu.settings"),
                                                        L10n::t("menu.about"), "-", L10n::t("menu.quit")}));
    EXPECT_TRUE(item(L10n::t("menu.monitoring"))->isChecked());
}

TEST_F(StatusMenuTest, AccessibilityAndAllowItemsFollowTrustAndTheLastObservation) {
    ax.setTrusted(false);
    controller->handle(Observation::appNotAllowed("Editor", "org.sample.Editor"));
    controller->handle(Observation::ownApp());
    const std::vector<std::string> shown = titles(open());
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[2], L10n::t("menu.accessibility"));
    EXPECT_EQ(shown[3], "Allow “Editor”");

    item("Allow “Editor”")->trigger();
    EXPECT_TRUE(controller->settings().allowlist.get().isAllowed("org.sample.Editor", std::nullopt));
    item(L10n::t("menu.accessibility"))->trigger();
    EXPECT_EQ(openedSettings, 1);

    ax.setTrusted(true);
    controller->handle(Observation::field(FieldDecision::notEditable));
    EXPECT_EQ(item(L10n::t("menu.accessibility")), nullptr);
    EXPECT_EQ(item("Allow “Editor”"), nullptr);

    controller->handle(Observation::appNotAllowed("Editor", ""));
    EXPECT_EQ(item("Allow “Editor”"), nullptr);
}

TEST_F(StatusMenuTest, AnAmpersandInTheApplicationsNameIsShownAsItIs) {
    controller->handle(Observation::appNotAllowed("AT&T Mail", "com.att.Mail"));
    QAction* allow = item("Allow “AT&&T Mail”");
    ASSERT_NE(allow, nullptr) << "escaped, not a mnemonic";
    EXPECT_EQ(QAction(allow->text()).iconText().toStdString(), "Allow “AT&T Mail”");
}

TEST_F(StatusMenuTest, SubmenusListTheFallbackLanguagesAndCheckTheSettings) {
    controller->settings().targetLanguage.set("vi");
    QMenu* practice = submenu("menu.practice");
    ASSERT_NE(practice, nullptr);
    ASSERT_EQ(practice->actions().size(), 8);
    EXPECT_EQ(practice->actions()[1]->text().toStdString(), controller->store().languageName("vi"));
    EXPECT_EQ(checked(*practice), (std::vector<std::string>{"vi"}));
    EXPECT_EQ(checked(*submenu("menu.explain")), (std::vector<std::string>{"en"}));
    QMenu* tones = submenu("menu.tone");
    EXPECT_EQ(titles(*tones),
              (std::vector<std::string>{L10n::t("tone.natural"), L10n::t("tone.professional")}));
    EXPECT_EQ(checked(*tones), (std::vector<std::string>{"natural"}));

    controller->settings().targetLanguage.set("xx");
    EXPECT_TRUE(checked(*submenu("menu.practice")).empty());
}

TEST_F(StatusMenuTest, SubmenuChoicesAreOneOfMany) {
    for (const char* key : {"menu.tone", "menu.practice", "menu.explain"}) {
        QMenu* choices = submenu(key);
        ASSERT_NE(choices, nullptr) << key;
        for (const QAction* action : choices->actions()) {
            ASSERT_NE(action->actionGroup(), nullptr) << key;
            EXPECT_TRUE(action->actionGroup()->isExclusive()) << key;
            EXPECT_EQ(action->actionGroup(), choices->actions().front()->actionGroup()) << key;
        }
    }
    QMenu* tones = submenu("menu.tone");
    represented(*tones, "professional")->trigger();
    EXPECT_EQ(checked(*tones), (std::vector<std::string>{"professional"}));
}

TEST_F(StatusMenuTest, ChoosingFromTheSubmenusWritesTheSettings) {
    represented(*submenu("menu.tone"), "professional")->trigger();
    EXPECT_EQ(controller->settings().tone.get(), Tone::professional);
    represented(*submenu("menu.practice"), "fr")->trigger();
    EXPECT_EQ(controller->settings().targetLanguage.get(), "fr");
    represented(*submenu("menu.explain"), "de")->trigger();
    EXPECT_EQ(store.stringValue("explainLanguage"), "de");

    controller->setTone(QVariant(QStringLiteral("casual")));
    controller->setTone(QVariant(7));
    controller->setTarget(QVariant(7));
    EXPECT_EQ(controller->settings().tone.get(), Tone::professional);
    EXPECT_EQ(controller->settings().targetLanguage.get(), "fr");
}

TEST_F(StatusMenuTest, TheMenuNamesEveryShortcutAsTheSettingsWindowDoes) {
    SuperKeyName superKeyName;
    QCoreApplication::installTranslator(&superKeyName);
    for (ShortcutPreset preset : allShortcutPresets) {
        const ShortcutKeys* keys = shortcutKeys(rawValue(preset));
        if (!keys->claimsKeys())
            continue;
        controller->settings().shortcut.set(preset);
        EXPECT_EQ(item(L10n::t("menu.checkNow"))->shortcut().toString(QKeySequence::NativeText).toStdString(),
                  keys->label);
    }
    QCoreApplication::removeTranslator(&superKeyName);
}

TEST_F(StatusMenuTest, CheckNowShowsTheShortcutAndWorksWithoutOne) {
    EXPECT_EQ(item(L10n::t("menu.checkNow"))->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    controller->settings().shortcut.set(ShortcutPreset::off);
    QAction* checkNow = item(L10n::t("menu.checkNow"));
    EXPECT_TRUE(checkNow->shortcut().isEmpty());
    controller->panel().panel()->hide();
    checkNow->trigger();
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::empty())) << "the field was read";
}

TEST_F(StatusMenuTest, ThePanelItemHidesAndShowsThePanel) {
    item(L10n::t("menu.hidePanel"))->trigger();
    EXPECT_FALSE(controller->panelIsVisible());
    EXPECT_FALSE(controller->settings().panelVisible.get());
    item(L10n::t("menu.showPanel"))->trigger();
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_TRUE(controller->forcedVisible());
    controller->handle(Observation::appNotAllowed("Editor", "org.sample.Editor"));
    EXPECT_TRUE(controller->panelIsVisible());
}

TEST_F(StatusMenuTest, MonitoringQuitAndTheInterfaceLanguageApplyAtTheNextOpening) {
    item(L10n::t("menu.monitoring"))->trigger();
    EXPECT_FALSE(controller->settings().monitoring.get());
    EXPECT_FALSE(item(L10n::t("menu.monitoring"))->isChecked());
    item(L10n::t("menu.quit"))->trigger();
    EXPECT_EQ(quits, 1);

    controller->settings().uiLanguage.set("vi");
    EXPECT_EQ(titles(open()).back(), "Thoát Clarivo");
    controller->settings().uiLanguage.set("en");
}

} // namespace
} // namespace clarivo
