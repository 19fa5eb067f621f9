#include "app/windows/SettingsView.h"

#include "core/L10n.h"
#include "core/Product.h"
#include "support/FakeLoginItem.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace clarivo {
namespace {

RunningApplication running(std::string bundleID, std::string name, bool regular = true) {
    return {std::move(bundleID), std::move(name), 100, regular};
}

class SettingsViewTest : public testing::Test {
protected:
    void TearDown() override {
        view.reset();
        L10n::setLanguage("en");
    }

    SettingsView& open(bool shortcutAvailable = true) {
        view = std::make_unique<SettingsView>(
            settings, config,
            [this](std::function<void(bool)> answer) { pendingTests.push_back(std::move(answer)); },
            loginItem, workspace, [this] { ++accessibilitySettingsOpened; },
            [this](std::string_view address) { openedAddresses.emplace_back(address); }, shortcutAvailable);
        return *view;
    }

    template <class Widget = QWidget> Widget* part(const char* name) const {
        auto* found = view->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTabWidget* tabs() const { return part<QTabWidget>("tabs"); }
    QStringList tabTitles() const {
        QStringList titles;
        for (int index = 0; index < tabs()->count(); ++index)
            titles << tabs()->tabText(index);
        return titles;
    }
    QStringList formLabels() const {
        auto* form = qobject_cast<QFormLayout*>(tabs()->widget(0)->layout());
        QStringList labels;
        for (int row = 0; row < form->rowCount(); ++row)
            if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)
                                                        ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                        : nullptr))
                labels << label->text();
        return labels;
    }
    static QStringList items(const QComboBox* picker) {
        QStringList texts;
        for (int index = 0; index < picker->count(); ++index)
            texts << picker->itemText(index);
        return texts;
    }
    QStringList menuItems() const {
        QStringList names;
        for (QAction* action : view->addRunningMenu()->actions())
            names << action->text();
        return names;
    }
    QCheckBox* appSwitch(const char* bundleID) const {
        for (auto* toggle : view->findChildren<QCheckBox*>(QStringLiteral("appSwitch")))
            if (toggle->property("bundleID").toString() == QLatin1String(bundleID))
                return toggle;
        return nullptr;
    }
    QString testResultText() const {
        auto* label = part<QLabel>("testResult");
        return label->isVisibleTo(label->parentWidget()) ? label->text() : QString();
    }

    testing_support::InMemoryStore store;
    AppSettings settings{store, {"en-US"}};
    ConfigStore config{RemoteConfig::fallback()};
    testing_support::FakeLoginItem loginItem;
    testing_support::FakeWorkspace workspace;
    std::vector<std::function<void(bool)>> pendingTests;
    int accessibilitySettingsOpened = 0;
    std::vector<std::string> openedAddresses;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, ThreeTabsInAFixedContentWithTheGeneralRowsInOrder) {
    open();
    EXPECT_EQ(view->size(), QSize(520, 460));
    EXPECT_EQ(tabTitles(), QStringList({"General", "Apps", "Privacy"}));
    EXPECT_EQ(formLabels(), QStringList({"Language I’m practising", "Explanations in", "Writing tone",
                                         "Check automatically while I type", "Check now shortcut",
                                         "App language", "Open at login"}));
    EXPECT_EQ(part<QPushButton>("testButton")->text(), "Test connection");
    EXPECT_EQ(items(part<QComboBox>("practicePicker")).first(), "English");
    EXPECT_EQ(items(part<QComboBox>("practicePicker")).at(1), "Vietnamese · Tiếng Việt");
    EXPECT_EQ(items(part<QComboBox>("explainPicker")).size(), 8);
    EXPECT_EQ(items(part<QComboBox>("tonePicker")), QStringList({"Natural", "Professional"}));
    EXPECT_EQ(items(part<QComboBox>("shortcutPicker")),
              QStringList({"Ctrl+Alt+Space", "Ctrl+Alt+K", "Super+Shift+;", "—"}));
    EXPECT_EQ(items(part<QComboBox>("languagePicker")), QStringList({"System", "English", "Tiếng Việt"}));
}

TEST_F(SettingsViewTest, ControlsWriteTheSettingsAndFollowChangesMadeElsewhere) {
    open();
    part<QComboBox>("practicePicker")->setCurrentIndex(3);
    part<QComboBox>("explainPicker")->setCurrentIndex(1);
    part<QComboBox>("tonePicker")->setCurrentIndex(1);
    part<QCheckBox>("autoCheckSwitch")->setChecked(false);
    part<QComboBox>("shortcutPicker")->setCurrentIndex(3);
    EXPECT_EQ(settings.targetLanguage.get(), "fr");
    EXPECT_EQ(settings.explainLanguage.get(), "vi");
    EXPECT_EQ(settings.tone.get(), Tone::professional);
    EXPECT_FALSE(settings.autoCheck.get());
    EXPECT_EQ(settings.shortcut.get(), ShortcutPreset::off);
    EXPECT_EQ(store.stringValue("shortcut"), "off");

    settings.tone.set(Tone::natural);
    settings.targetLanguage.set("ja");
    settings.autoCheck.set(true);
    EXPECT_EQ(part<QComboBox>("tonePicker")->currentIndex(), 0);
    EXPECT_EQ(part<QComboBox>("practicePicker")->currentText(), "Japanese · 日本語");
    EXPECT_TRUE(part<QCheckBox>("autoCheckSwitch")->isChecked());

    // A new configuration refills the language pickers and keeps the choice.
    RemoteConfig smaller;
    smaller.targetLanguages = {{"ja", "Japanese", std::nullopt, std::nullopt, std::nullopt}};
    smaller.explainLanguages = {"en"};
    config.config.set(smaller);
    EXPECT_EQ(items(part<QComboBox>("practicePicker")), QStringList({"Japanese"}));
    EXPECT_EQ(part<QComboBox>("practicePicker")->currentIndex(), 0);
    EXPECT_EQ(settings.targetLanguage.get(), "ja");
    EXPECT_EQ(part<QComboBox>("explainPicker")->currentIndex(), -1) << "vi is no longer offered";
    EXPECT_EQ(settings.explainLanguage.get(), "vi");
}

TEST_F(SettingsViewTest, WithoutAShortcutRouteTheShortcutRowSaysSoAndStillKeepsTheChoice) {
    open();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("shortcutUnavailable")), nullptr);

    open(false);
    auto* note = part<QLabel>("shortcutUnavailable");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("This desktop lets no program claim a shortcut."));
    EXPECT_EQ(formLabels().at(4), "Check now shortcut");
    part<QComboBox>("shortcutPicker")->setCurrentIndex(1);
    EXPECT_EQ(settings.shortcut.get(), ShortcutPreset::ctrlOptK);
    // The note fits in the fixed window without pushing the test button out of it.
    view->show();
    const QWidget* button = part<QPushButton>("testButton");
    EXPECT_LE(button->mapTo(view.get(), QPoint(0, button->height())).y(), view->height());

    settings.uiLanguage.set("vi");
    EXPECT_TRUE(part<QLabel>("shortcutUnavailable")->text().startsWith("Màn hình nền này"));
}

TEST_F(SettingsViewTest, TheLaunchSwitchShowsTheLoginItemAsTheWindowOpens) {
    for (bool enabled : {true, false}) {
        loginItem.enabled = enabled;
        open();
        EXPECT_EQ(view->launchAtLogin(), enabled);
        EXPECT_EQ(part<QCheckBox>("launchAtLoginSwitch")->isChecked(), enabled);
    }
    EXPECT_EQ(loginItem.registers + loginItem.unregisters, 0);
}

TEST_F(SettingsViewTest, SwitchingLaunchAtLoginRegistersAndUnregisters) {
    open();
    part<QCheckBox>("launchAtLoginSwitch")->setChecked(true);
    EXPECT_TRUE(loginItem.enabled);
    part<QCheckBox>("launchAtLoginSwitch")->setChecked(false);
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_EQ(loginItem.registers, 1);
    EXPECT_EQ(loginItem.unregisters, 1);
}

TEST_F(SettingsViewTest, AFailedRegistrationSilentlyPutsTheSwitchBack) {
    loginItem.registerFails = true;
    open();
    auto* launch = part<QCheckBox>("launchAtLoginSwitch");
    launch->setChecked(true);
    EXPECT_FALSE(launch->isChecked());
    EXPECT_FALSE(view->launchAtLogin());
    // The correction to off is itself a change, which unregisters.
    EXPECT_EQ(loginItem.registers, 1);
    EXPECT_EQ(loginItem.unregisters, 1);
}

TEST_F(SettingsViewTest, AFailedUnregistrationKeepsTheSwitchOnWhileTheItemStaysEnabled) {
    loginItem.enabled = true;
    loginItem.unregisterFails = true;
    open();
    auto* launch = part<QCheckBox>("launchAtLoginSwitch");
    launch->setChecked(false);
    EXPECT_TRUE(launch->isChecked());
    EXPECT_TRUE(view->launchAtLogin());
    EXPECT_EQ(loginItem.unregisters, 1);
    EXPECT_EQ(loginItem.registers, 1);
}

TEST_F(SettingsViewTest, TheConnectionTestShowsTheResultWrittenLast) {
    open();
    EXPECT_EQ(view->testResult(), std::nullopt);
    EXPECT_EQ(testResultText(), "");
    auto* button = part<QPushButton>("testButton");
    button->click();
    ASSERT_EQ(pendingTests.size(), 1u);
    pendingTests[0](true);
    EXPECT_EQ(testResultText(), "Connected ✓");
    EXPECT_EQ(part<TintedLabel>("testResult")->tint(), Tint::green);

    // Two clicks: the earlier result goes at once, and the answer that arrives last stays.
    button->click();
    EXPECT_EQ(testResultText(), "");
    button->click();
    ASSERT_EQ(pendingTests.size(), 3u);
    pendingTests[2](true);
    pendingTests[1](false);
    EXPECT_EQ(testResultText(), "Can’t reach Clarivo");
    EXPECT_EQ(part<TintedLabel>("testResult")->tint(), Tint::red);
    EXPECT_EQ(view->testResult(), false);
}

TEST_F(SettingsViewTest, AnAnswerAfterTheWindowClosedIsDropped) {
    open();
    part<QPushButton>("testButton")->click();
    view.reset();
    pendingTests.at(0)(true);
}

TEST_F(SettingsViewTest, TheAppsTabHasASwitchPerApplication) {
    AppAllowlist allowlist;
    allowlist.setAllowed({"org.mozilla.firefox", "Firefox"}, false);
    allowlist.setAllowed({"org.gnome.TextEditor", "Text Editor"}, true);
    settings.allowlist.set(allowlist);
    open();
    const auto switches = view->findChildren<QCheckBox*>(QStringLiteral("appSwitch"));
    ASSERT_EQ(switches.size(), static_cast<qsizetype>(allowlist.allApps().size()));
    EXPECT_EQ(switches.back()->property("bundleID").toString(), "org.gnome.TextEditor");
    EXPECT_TRUE(appSwitch("org.gnome.TextEditor")->isChecked());
    EXPECT_FALSE(appSwitch("org.mozilla.firefox")->isChecked());
    EXPECT_TRUE(appSwitch("com.google.Chrome")->isChecked());
    EXPECT_EQ(part<QLabel>("appsHelp")->text(), QString::fromStdString(L10n::t("settings.appsHelp")));
    EXPECT_EQ(part("addRunningButton")->width(), 260);

    appSwitch("org.mozilla.firefox")->setChecked(true);
    appSwitch("com.google.Chrome")->setChecked(false);
    EXPECT_TRUE(settings.allowlist.get().isAllowed("org.mozilla.firefox", std::nullopt));
    EXPECT_FALSE(settings.allowlist.get().isAllowed("com.google.Chrome", std::nullopt));
    EXPECT_TRUE(store.bytesValue("allowlist").has_value());

    // Switching off an added application removes its row, from within its own switch.
    appSwitch("org.gnome.TextEditor")->setChecked(false);
    EXPECT_EQ(appSwitch("org.gnome.TextEditor"), nullptr);
    EXPECT_FALSE(appSwitch("com.google.Chrome")->isChecked());
}

TEST_F(SettingsViewTest, TheAddMenuListsOnlyRunningAppsThatCanBeAdded) {
    workspace.running = {
        running(workspace.ownID, "Clarivo"),
        running("com.bitwarden.desktop", "Bitwarden"),
        running("com.google.Chrome", "Google Chrome"),
        running("org.gnome.TextEditor", "Text Editor"),
        running("org.example.Helper", "Helper", false),
        {std::nullopt, std::string("Nameless"), 7, true},
        running("exe:/opt/vault/com.1password.1password", "1Password"),
        running("org.gnome.TextEditor", "Text Editor"),
    };
    open();
    EXPECT_EQ(menuItems(), QStringList({"Text Editor"}));
    EXPECT_EQ(view->addRunningMenu()->actions().at(0)->data().toString(), "org.gnome.TextEditor");
}

TEST_F(SettingsViewTest, TheAddMenuSortsCaseInsensitivelyAndStably) {
    workspace.ownID.clear();
    workspace.running = {
        running("org.example.Beta", "Beta"),   running("org.example.zeta2", "zeta"),
        running("org.example.alpha", "alpha"), running("org.example.Zeta1", "Zeta"),
        running("org.example.unnamed", ""),    running("org.example.zeta3", "ZETA"),
    };
    open();
    EXPECT_EQ(menuItems(), QStringList({"alpha", "Beta", "org.example.unnamed", "zeta", "Zeta", "ZETA"}));
}

TEST_F(SettingsViewTest, ManyEqualNamesKeepTheWorkspaceOrder) {
    const char* const spellings[] = {"editor", "Editor", "EDITOR"};
    QStringList expected;
    for (int index = 0; index < 40; ++index) {
        const std::string bundleID = "org.example.e" + std::to_string(100 - index);
        workspace.running.push_back(running(bundleID, spellings[index % 3]));
        if (index % 4 == 0)
            workspace.running.push_back(running("org.example.a" + std::to_string(index), "Atlas"));
        expected << QString::fromStdString(bundleID);
    }
    open();
    QStringList editors;
    for (QAction* action : view->addRunningMenu()->actions())
        if (action->text().compare(QLatin1String("editor"), Qt::CaseInsensitive) == 0)
            editors << action->data().toString();
    EXPECT_EQ(editors, expected);
    EXPECT_EQ(menuItems().first(), "Atlas");
}

TEST_F(SettingsViewTest, ChoosingARunningAppSwitchesItOnAndTakesItOutOfTheMenu) {
    AppAllowlist allowlist;
    allowlist.setAllowed({"org.mozilla.firefox", "Firefox"}, false);
    settings.allowlist.set(allowlist);
    workspace.running = {running("org.mozilla.firefox", "Firefox"),
                         running("org.gnome.TextEditor", "Text Editor")};
    open();
    ASSERT_EQ(menuItems(), QStringList({"Firefox", "Text Editor"}));

    view->addRunningMenu()->actions().at(1)->trigger();
    ASSERT_NE(appSwitch("org.gnome.TextEditor"), nullptr);
    EXPECT_TRUE(appSwitch("org.gnome.TextEditor")->isChecked());
    EXPECT_EQ(menuItems(), QStringList({"Firefox"}));

    // A default entry comes back as its own row, not as a second one.
    const auto rows = view->findChildren<QCheckBox*>(QStringLiteral("appSwitch")).size();
    view->addRunningMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(appSwitch("org.mozilla.firefox")->isChecked());
    EXPECT_EQ(view->findChildren<QCheckBox*>(QStringLiteral("appSwitch")).size(), rows);
    EXPECT_TRUE(menuItems().isEmpty());
}

TEST_F(SettingsViewTest, ChoosingTheAppsTabAgainPicksUpNewlyStartedApps) {
    open();
    EXPECT_TRUE(menuItems().isEmpty());
    workspace.running = {running("org.gnome.TextEditor", "Text Editor")};
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(menuItems(), QStringList({"Text Editor"}));
}

TEST_F(SettingsViewTest, ThePrivacyTabLinksThePolicyAndOpensTheSettingsWithoutAPrompt) {
    open();
    auto* link = part<QLabel>("privacyLink");
    EXPECT_TRUE(link->text().contains(">clarivo.app/privacy<")) << link->text().toStdString();
    emit link->linkActivated(QStringLiteral("anything"));
    EXPECT_EQ(openedAddresses, std::vector<std::string>{std::string(product::privacyAddress)});
    part<QPushButton>("openSettingsButton")->click();
    EXPECT_EQ(accessibilitySettingsOpened, 1);
    EXPECT_EQ(part<QLabel>("privacy")->text(), QString::fromStdString(L10n::t("welcome.privacy")));
    EXPECT_EQ(part<QLabel>("why")->text(), QString::fromStdString(L10n::t("welcome.why")));
}

TEST_F(SettingsViewTest, ChangingTheAppLanguageRelabelsEverythingAndKeepsTheState) {
    loginItem.enabled = true;
    open();
    tabs()->setCurrentIndex(2);
    part<QPushButton>("testButton")->click();
    pendingTests.at(0)(true);

    part<QComboBox>("languagePicker")->setCurrentIndex(2);
    EXPECT_EQ(settings.uiLanguage.get(), "vi");
    EXPECT_EQ(tabTitles(), QStringList({"Chung", "Ứng dụng", "Quyền riêng tư"}));
    EXPECT_EQ(tabs()->currentIndex(), 2);
    EXPECT_EQ(formLabels().first(), "Ngôn ngữ tôi đang luyện");
    EXPECT_EQ(items(part<QComboBox>("practicePicker")).at(1), "Tiếng Việt");
    EXPECT_EQ(items(part<QComboBox>("tonePicker")), QStringList({"Tự nhiên", "Chuyên nghiệp"}));
    EXPECT_EQ(items(part<QComboBox>("languagePicker")),
              QStringList({"Theo hệ thống", "English", "Tiếng Việt"}));
    EXPECT_EQ(part<QComboBox>("languagePicker")->currentIndex(), 2);
    EXPECT_EQ(part<QPushButton>("addRunningButton")->text(), "Thêm ứng dụng đang chạy…");
    EXPECT_TRUE(part<QCheckBox>("launchAtLoginSwitch")->isChecked());
    EXPECT_EQ(testResultText(), QString::fromStdString(*L10n::vi().find("settings.testOK")));
    EXPECT_EQ(view->findChildren<QTabWidget*>().size(), 1);
}

} // namespace
} // namespace clarivo
