#include "AppControllerFixture.h"

#include "app/panel/FloatingPanel.h"
#include "app/platform/ShortcutKeys.h"
#include "app/shell/StatusMenu.h"
#include "app/windows/SettingsView.h"
#include "app/windows/WelcomeView.h"
#include "core/L10n.h"
#include "support/CaseName.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using testing_support::AppControllerTest;
using testing_support::editorPID;
using Chip = PanelModel::Chip;

void click(QWidget* window, const char* name) {
    auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST_F(AppControllerTest, AFirstLaunchShowsOnlyTheWelcomeWindowAndReadsNothing) {
    type("I has a cat");
    launch();
    EXPECT_TRUE(windowShown(AppController::welcomeKey));
    EXPECT_EQ(controller->panel().panel(), nullptr);
    ax.clearCalls();
    tick();
    tick();
    EXPECT_EQ(ax.countCalls("attr"), 0u) << "nothing is read before consent";
    EXPECT_EQ(controller->lastObservation(), Observation::paused());

    click(controller->window(AppController::welcomeKey), "laterButton");
    EXPECT_FALSE(windowShown(AppController::welcomeKey));
    EXPECT_FALSE(controller->settings().consented.get());

    controller->checkNow();
    EXPECT_TRUE(windowShown(AppController::welcomeKey)) << "check-now before consent opens it again";
    loop.advance(std::chrono::seconds(2));
    EXPECT_EQ(checksSent(), 0u);
    EXPECT_EQ(controller->panel().panel(), nullptr);
    EXPECT_EQ(store.boolValue("panelVisible"), std::nullopt) << "panelVisible is not touched";
}

TEST_F(AppControllerTest, AgreeingShowsThePanelAsksForTrustAndStartsReading) {
    ax.setTrusted(false);
    launch();
    click(controller->window(AppController::welcomeKey), "agreeButton");
    EXPECT_TRUE(controller->settings().consented.get());
    EXPECT_EQ(store.boolValue("panelVisible"), true);
    EXPECT_FALSE(windowShown(AppController::welcomeKey));
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(ax.trustRequests(), 1);

    ax.setTrusted(true);
    type("I has a cat");
    tick();
    pause();
    EXPECT_EQ(checksSent(), 1u);
    EXPECT_EQ(lastCheckedText(), "I has a cat");
}

TEST_F(AppControllerTest, WithConsentAndThePanelHiddenTheLaunchShowsNothingUntilCheckNow) {
    consent(false);
    launch();
    EXPECT_EQ(controller->window(AppController::welcomeKey), nullptr);
    tick();
    EXPECT_FALSE(controller->panelIsVisible());
    controller->checkNow();
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_TRUE(controller->settings().panelVisible.get());
}

TEST_F(AppControllerTest, ConsentedLaunchShowsThePanel) {
    consent();
    launch();
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(controller->window(AppController::welcomeKey), nullptr);
}

TEST_F(AppControllerTest, ATextToSendIsCheckedAfterThePauseAndItsResultShown) {
    consent();
    launch();
    type("I has a cat");
    tick();
    EXPECT_EQ(model().chip.get(), Chip::busy);
    EXPECT_EQ(model().chipText.get(), L10n::t("status.typing"));
    pause();
    EXPECT_EQ(model().chipText.get(), L10n::t("status.loading"));
    answer();
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
    EXPECT_EQ(model().chip.get(), Chip::changed);
    EXPECT_EQ(controller->currentText(), "I has a cat");
}

TEST_F(AppControllerTest, AToneChangeRechecksTheCurrentTextEvenWithAutomaticCheckingOff) {
    consent();
    store.setBool("autoCheck", false);
    launch();
    type("I has a cat");
    tick();
    EXPECT_EQ(model().message.get(), L10n::t("panel.hint"));
    EXPECT_EQ(checksSent(), 0u);

    controller->settings().tone.set(Tone::professional);
    EXPECT_EQ(model().tone.get(), Tone::natural) << "the reaction waits for the next turn";
    loop.runDue();
    EXPECT_EQ(model().tone.get(), Tone::professional);
    pause();
    ASSERT_EQ(checksSent(), 1u);
    EXPECT_NE(transport->requests().back().body->find("\"professional\""), std::string::npos);
}

TEST_F(AppControllerTest, ChangingTheLanguagesOrTheAllowlistReChecksButTheInitialValuesDoNot) {
    showCorrected("I has a cat");
    ASSERT_EQ(checksSent(), 1u);
    loop.runDue();
    EXPECT_EQ(checksSent(), 1u) << "subscribing does not re-check";

    controller->settings().targetLanguage.set("vi");
    loop.runDue();
    pause();
    EXPECT_EQ(checksSent(), 2u);
    answer();
    controller->settings().explainLanguage.set("fr");
    loop.runDue();
    pause();
    EXPECT_EQ(checksSent(), 3u);
}

TEST_F(AppControllerTest, AllowingTheLastApplicationMakesTheNextTickReadIt) {
    consent();
    launch();
    workspace.frontmost = RunningApplication{"org.sample.Editor", "Editor", editorPID, true};
    AXElement editorField = ax.addChild(ax.addChild(ax.addApplication(editorPID), "AXWindow"), "AXTextArea");
    ax.setSettable(editorField, "AXValue");
    ax.set(editorField, "AXValue", std::string("She go home"));
    ax.focus(editorField);
    tick();
    EXPECT_EQ(controller->lastObservation(), Observation::appNotAllowed("Editor", "org.sample.Editor"));
    EXPECT_EQ(model().allowAppName.get(), "Editor");
    EXPECT_FALSE(controller->panelIsVisible());

    model().trigger(PanelModel::Action::allow);
    EXPECT_TRUE(controller->settings().allowlist.get().isAllowed("org.sample.Editor", std::nullopt));
    tick();
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::send("She go home")));
    EXPECT_TRUE(controller->panelIsVisible());
}

TEST_F(AppControllerTest, AnApplicationThatCouldNeverBeReadIsOfferedNoAllowButton) {
    consent();
    launch();
    for (const char* bundleID : {"", "com.bitwarden.desktop", "exe:/usr/bin/com.1password.1password"}) {
        controller->handle(Observation::appNotAllowed("Tool", bundleID));
        EXPECT_EQ(model().message.get(), L10n::t("panel.notAllowed", "Tool")) << bundleID;
        EXPECT_EQ(model().allowAppName.get(), std::nullopt) << bundleID;
        const std::size_t writes = store.writes();
        controller->allowLastApp();
        EXPECT_EQ(store.writes(), writes) << bundleID;
    }
    controller->handle(Observation::appNotAllowed("zenity", "exe:/usr/bin/zenity"));
    EXPECT_EQ(model().allowAppName.get(), "zenity");
}

TEST_F(AppControllerTest, AllowingWithAnyOtherLastObservationChangesNothing) {
    consent();
    launch();
    tick();
    const std::size_t writes = store.writes();
    controller->allowLastApp();
    EXPECT_EQ(store.writes(), writes);
}

TEST_F(AppControllerTest, TheOwnAppKeepsTheLastObservationAndThePanel) {
    consent();
    launch();
    controller->handle(Observation::appNotAllowed("Editor", "org.sample.Editor"));
    const std::string message = model().message.get();
    controller->handle(Observation::ownApp());
    EXPECT_EQ(controller->lastObservation(), Observation::appNotAllowed("Editor", "org.sample.Editor"));
    EXPECT_EQ(model().message.get(), message);
}

TEST_F(AppControllerTest, ThePanelShowsItsStateAgainInANewInterfaceLanguageWithoutANewCheck) {
    showCorrected("I has a cat");
    ASSERT_EQ(model().chipText.get(), L10n::t("status.corrected"));
    controller->settings().uiLanguage.set("vi");
    loop.runDue();
    EXPECT_EQ(model().chipText.get(), *L10n::vi().find("status.corrected"));
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
    EXPECT_EQ(checksSent(), 1u);

    type("");
    tick();
    controller->settings().uiLanguage.set("en");
    loop.runDue();
    EXPECT_EQ(model().chipText.get(), *L10n::en().find("status.ready"));
    EXPECT_EQ(model().message.get(), *L10n::en().find("panel.hint"));
}

TEST_F(AppControllerTest, TheEngineGoingIdleAfterAResetKeepsTheStatus) {
    consent();
    launch();
    type("I has a cat");
    tick();
    ASSERT_EQ(model().chip.get(), Chip::busy);
    type("");
    tick();
    EXPECT_EQ(controller->engine().state(), EngineState::idle());
    EXPECT_EQ(model().chip.get(), Chip::idle);
    EXPECT_EQ(model().chipText.get(), L10n::t("status.ready"));
    EXPECT_EQ(model().message.get(), L10n::t("panel.hint"));
}

TEST_F(AppControllerTest, WhileTheStoreCannotSaveTheQuietStatesSaySoAndFailuresKeepTheirOwnText) {
    consent();
    launch();
    const auto typeAndClear = [this] {
        type("I has a cat");
        tick();
        type("");
        tick();
    };
    typeAndClear();
    ASSERT_EQ(model().message.get(), L10n::t("panel.hint"));
    store.stopSaving();
    typeAndClear();
    EXPECT_EQ(model().chip.get(), Chip::idle);
    EXPECT_EQ(model().message.get(), L10n::t("error.settingsUnsaved"));
    controller->render(EngineState::failed(APIError::offline()));
    EXPECT_EQ(model().message.get(), L10n::t("error.offline"));
    typeAndClear();
    EXPECT_EQ(model().message.get(), L10n::t("error.settingsUnsaved"));
}

struct FailureCase {
    const char* name;
    APIError error;
    std::string message;
};

class FailureMessageTest : public AppControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMessageTest, ShowsTheErrorTextWithTheWaitOnlyForARateLimitUnderAnHour) {
    consent();
    launch();
    controller->render(EngineState::failed(GetParam().error));
    EXPECT_EQ(model().chip.get(), Chip::error);
    EXPECT_EQ(model().chipText.get(), L10n::t("status.error"));
    EXPECT_EQ(model().message.get(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureMessageTest,
    ::testing::Values(
        FailureCase{"RateLimited12", APIError::rateLimited(12), "Too many checks. Try again in 12 s."},
        FailureCase{"RateLimited1", APIError::rateLimited(1), "Too many checks. Try again in 1 s."},
        FailureCase{"RateLimited3599", APIError::rateLimited(3599), "Too many checks. Try again in 3599 s."},
        FailureCase{"RateLimited3600", APIError::rateLimited(3600),
                    "Too many checks. Try again in a moment."},
        FailureCase{"RateLimited0", APIError::rateLimited(0), "Too many checks. Try again in a moment."},
        FailureCase{"RateLimitedWithoutValue", APIError::rateLimited(),
                    "Too many checks. Try again in a moment."},
        FailureCase{"Busy12", APIError::busy(12), L10n::t("error.busy")},
        FailureCase{"Offline", APIError::offline(), L10n::t("error.offline")}),
    testing_support::CaseName());

TEST_F(AppControllerTest, TypingAndLoadingOnlyChangeTheChipAndTooLongWarns) {
    consent();
    launch();
    controller->render(EngineState::failed(APIError::offline()));
    const std::string message = model().message.get();
    controller->render(EngineState::typing());
    EXPECT_EQ(model().chip.get(), Chip::busy);
    EXPECT_EQ(model().message.get(), message) << "an earlier message stays";
    controller->render(EngineState::tooLong());
    EXPECT_EQ(model().chip.get(), Chip::warn);
    EXPECT_EQ(model().chipText.get(), L10n::t("status.tooLong"));
    EXPECT_EQ(model().message.get(), L10n::t("error.tooLong"));
}

TEST_F(AppControllerTest, WithAutomaticCheckingOffANewTextKeepsTheResultAndCheckNowChecksIt) {
    showCorrected("I has a cat");
    controller->settings().autoCheck.set(false);
    type("I has a dog");
    tick();
    loop.advance(std::chrono::seconds(2));
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
    EXPECT_EQ(checksSent(), 1u);
    EXPECT_EQ(controller->currentText(), "I has a dog");

    controller->checkNow();
    loop.runDue();
    EXPECT_EQ(checksSent(), 2u) << "at once, without the pause";
    EXPECT_EQ(lastCheckedText(), "I has a dog");
    tick();
    EXPECT_EQ(checksSent(), 2u) << "the next tick does not report the same text again";
}

TEST_F(AppControllerTest, AfterCheckNowAnUnallowedAppKeepsThePanelUntilAFieldIsSeen) {
    consent(false);
    launch();
    workspace.frontmost = RunningApplication{"org.sample.Editor", "Editor", editorPID, true};
    controller->checkNow();
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(model().message.get(), L10n::t("panel.notAllowed", "Editor"));
    EXPECT_EQ(model().allowAppName.get(), "Editor");

    controller->handle(Observation::noPermission());
    controller->handle(Observation::appNotAllowed("Editor", "org.sample.Editor"));
    EXPECT_TRUE(controller->panelIsVisible()) << "noPermission leaves forcedVisible";

    controller->handle(Observation::field(FieldDecision::notEditable));
    EXPECT_FALSE(controller->forcedVisible());
    controller->handle(Observation::appNotAllowed("Editor", "org.sample.Editor"));
    EXPECT_FALSE(controller->panelIsVisible());
    EXPECT_TRUE(controller->settings().panelVisible.get()) << "hiding keeps the setting";
    controller->handle(Observation::field(FieldDecision::secure));
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(model().message.get(), L10n::t("status.secure"));
}

TEST_F(AppControllerTest, PausedNeitherShowsNorHidesThePanel) {
    consent();
    launch();
    controller->panel().panel()->hide();
    controller->handle(Observation::paused());
    EXPECT_FALSE(controller->panelIsVisible());
    EXPECT_EQ(model().chipText.get(), L10n::t("status.off"));

    controller->panel().show();
    controller->handle(Observation::paused());
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(model().message.get(), "");
}

TEST_F(AppControllerTest, NoPermissionOffersTheSettingsButtonUntilTheNextStatus) {
    consent();
    launch();
    controller->handle(Observation::noPermission());
    EXPECT_EQ(model().chip.get(), Chip::warn);
    EXPECT_TRUE(model().showOpenSettings.get());
    model().trigger(PanelModel::Action::openSettings);
    EXPECT_EQ(openedSettings, 1);
    EXPECT_EQ(ax.trustRequests(), 1);
    controller->handle(Observation::text(Outcome::empty()));
    EXPECT_FALSE(model().showOpenSettings.get());
}

TEST_F(AppControllerTest, WithMonitoringOffCheckNowShowsPausedAndSendsNothing) {
    consent();
    store.setBool("monitoring", false);
    type("I has a cat");
    launch();
    controller->checkNow();
    loop.advance(std::chrono::seconds(2));
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(model().chipText.get(), L10n::t("status.off"));
    EXPECT_EQ(checksSent(), 0u);
}

TEST_F(AppControllerTest, TurningMonitoringOnMakesTheMonitorReportAfresh) {
    consent();
    store.setBool("monitoring", false);
    type("I has a cat");
    launch();
    tick();
    controller->toggleMonitoring();
    loop.runDue();
    tick();
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::send("I has a cat")));
}

TEST_F(AppControllerTest, ThePanelsButtonsAreWired) {
    consent();
    launch();
    model().trigger(PanelModel::Action::toggleTone);
    EXPECT_EQ(controller->settings().tone.get(), Tone::professional);
    loop.runDue();
    EXPECT_EQ(model().tone.get(), Tone::professional);

    model().trigger(PanelModel::Action::close);
    EXPECT_FALSE(controller->panelIsVisible());
    EXPECT_FALSE(controller->settings().panelVisible.get());
    tick();
    EXPECT_FALSE(controller->panelIsVisible()) << "observations respect panelVisible";
}

TEST_F(AppControllerTest, TheSettingsWindowIsReusedRebuiltAndKeepsItsPlace) {
    consent();
    launch();
    controller->showSettings();
    ContentWindow* window = controller->window(AppController::settingsKey);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), L10n::t("settings.title"));
    const QWidget* firstContent = window->content();
    window->move(40, 60);
    const QPoint place = window->pos();
    window->close();
    EXPECT_FALSE(window->isVisible());

    controller->showSettings();
    EXPECT_EQ(controller->window(AppController::settingsKey), window);
    EXPECT_NE(window->content(), firstContent) << "the content is rebuilt";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), place);
}

TEST_F(AppControllerTest, ShowWindowCentresANewWindowOnce) {
    make();
    auto content = std::make_unique<QLabel>("content");
    content->setFixedSize(300, 200);
    controller->showWindow("test", "Title", std::move(content));
    ContentWindow* window = controller->window("test");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Title");
    EXPECT_EQ(window->size(), QSize(300, 200));
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - screen.center().x()), 2);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

struct ConfigCase {
    const char* name;
    TransportResult answer;
    bool replaces;
};

class ConfigLoadTest : public AppControllerTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigLoadTest, OnlyAConfigurationWithTargetLanguagesReplacesTheFallback) {
    launch(GetParam().answer);
    const RemoteConfig& config = controller->store().config.get();
    if (GetParam().replaces) {
        ASSERT_EQ(config.targetLanguages.size(), 1u);
        EXPECT_EQ(config.targetLanguages[0].code, "it");
    } else {
        EXPECT_EQ(config, RemoteConfig::fallback());
    }
    loop.advance(std::chrono::minutes(5));
    EXPECT_EQ(transport->requests().size(), 1u) << "loaded once, never retried";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigLoadTest,
    ::testing::Values(
        ConfigCase{
            "OneTarget",
            HTTPResponse{200, R"({"targetLanguages":[{"code":"it","name":"Italian","nativeName":"Italiano",)"
                              R"("nameVi":"tiếng Ý"}],"explainLanguages":["en"]})"},
            true},
        ConfigCase{"NoTargets", HTTPResponse{200, R"({"targetLanguages":[],"explainLanguages":["en"]})"},
                   false},
        ConfigCase{"Undecodable", HTTPResponse{200, R"({"targetLanguages":"it"})"}, false},
        ConfigCase{"ServerError", HTTPResponse{500, ""}, false},
        ConfigCase{"Offline", TransportError{TransportError::Kind::noConnection, "refused"}, false}),
    testing_support::CaseName());

TEST_F(AppControllerTest, WhenNothingAnswersTheBundledServiceIsStartedAndTheConfigurationWaitsForIt) {
    useBundledService(2);
    make().launch();
    loop.runDue();
    EXPECT_EQ(process.starts, std::vector<std::string>{"/opt/clarivo/clarivo-serve"});
    EXPECT_TRUE(transport->requests().empty()) << "no configuration request before the service answers";
    loop.advance(std::chrono::milliseconds(200));
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(transport->requests()[0].url, std::string(APIClient::defaultBaseURL) + "config");
    controller.reset();
    EXPECT_EQ(process.stops, 1) << "what the application started stops when it quits";
}

TEST_F(AppControllerTest, AServiceAlreadyAnsweringAtTheDefaultAddressIsLeftAlone) {
    useBundledService(0);
    launch();
    EXPECT_TRUE(process.starts.empty());
    EXPECT_EQ(controller->client().baseURL(), APIClient::defaultBaseURL);
    controller.reset();
    EXPECT_EQ(process.stops, 0);
}

TEST_F(AppControllerTest, AStoredServiceURLIsTheClientsBaseAndNothingIsProbedOrStarted) {
    store.setString("serviceURL", "https://example.com/api/v1/");
    useBundledService(1000);
    launch();
    EXPECT_EQ(probes, 0);
    EXPECT_TRUE(process.starts.empty());
    EXPECT_EQ(transport->requests()[0].url, "https://example.com/api/v1/config");
}

TEST_F(AppControllerTest, ARefusedStoredServiceURLIsReportedAndTheBundledServiceUsed) {
    store.setString("serviceURL", "http://example.com/v1/");
    useBundledService(0);
    ::testing::internal::CaptureStderr();
    make();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("ignoring the stored service URL \"http://example.com/v1/\""), std::string::npos)
        << errors;
    controller->launch();
    loop.runDue();
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(controller->client().baseURL(), APIClient::defaultBaseURL);
    EXPECT_EQ(transport->requests().at(0).url, std::string(APIClient::defaultBaseURL) + "config");
}

TEST_F(AppControllerTest, TheAboutBoxNamesTheVersionTaglineAndAddress) {
    launch();
    controller->showAbout();
    QMessageBox* about = controller->aboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->text().toStdString(), "Clarivo\n0.1.0 (Beta)");
    EXPECT_EQ(about->informativeText().toStdString(), L10n::t("app.tagline") + "\nhttps://clarivo.app");
    controller->showAbout();
    EXPECT_EQ(controller->aboutBox(), about);
}

TEST_F(AppControllerTest, TheStatusItemShowsWhetherMonitoringIsOn) {
    launch();
    QSystemTrayIcon* item = controller->statusItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->toolTip(), "Clarivo");
    const qint64 on = item->icon().cacheKey();
    EXPECT_FALSE(item->icon().pixmap(22, 22).isNull());
    controller->settings().monitoring.set(false);
    loop.runDue();
    EXPECT_NE(item->icon().cacheKey(), on);
    EXPECT_FALSE(item->icon().pixmap(22, 22).isNull());
}

const ShortcutKeys& keysOf(ShortcutPreset preset) {
    return *shortcutKeys(rawValue(preset));
}

void press(testing_support::FakeGlobalShortcuts& shortcuts, ShortcutPreset preset) {
    shortcuts.press(keysOf(preset).keySym, keysOf(preset).modifiers);
}

TEST_F(AppControllerTest, TheShortcutRunsCheckNowOncePerPressAndFollowsTheSetting) {
    consent(false);
    launch();
    EXPECT_EQ(shortcuts.registrations(), 1u);
    press(shortcuts, ShortcutPreset::ctrlOptSpace);
    EXPECT_FALSE(controller->panelIsVisible()) << "the action waits for the main loop";
    loop.runDue();
    EXPECT_TRUE(controller->panelIsVisible());

    controller->settings().shortcut.set(ShortcutPreset::ctrlOptK);
    loop.runDue();
    EXPECT_EQ(shortcuts.registrations(), 1u);
    EXPECT_TRUE(shortcuts.isRegistered(keysOf(ShortcutPreset::ctrlOptK).keySym,
                                       keysOf(ShortcutPreset::ctrlOptK).modifiers));

    controller->settings().shortcut.set(ShortcutPreset::off);
    loop.runDue();
    EXPECT_EQ(shortcuts.registrations(), 0u);
}

TEST_F(AppControllerTest, WhatTheMonitorSeesWhileTheShortcutIsHeldIsIgnored) {
    consent();
    type("I has a cat");
    launch();
    tick();
    ASSERT_EQ(controller->lastObservation(), Observation::text(Outcome::send("I has a cat")));
    shortcuts.holding = true;
    workspace.frontmost.reset();
    tick();
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::send("I has a cat")));
    EXPECT_EQ(model().chipText.get(), L10n::t("status.typing"));

    shortcuts.holding = false;
    tick();
    EXPECT_EQ(controller->lastObservation(), Observation::field(FieldDecision::notEditable))
        << "after the release the monitor reports afresh";
}

// The editor loses its keyboard focus to the shortcut's grab and gets it back a moment after the
// keys come up: check-now waits for it, up to half a second, and checks the text typed there.
TEST_F(AppControllerTest, CheckNowAfterTheShortcutWaitsForTheFocusToComeBack) {
    consent();
    store.setBool("autoCheck", false);
    type("I has a cat");
    launch();
    tick();
    ASSERT_EQ(model().message.get(), L10n::t("panel.hint"));
    const RunningApplication editor = *workspace.frontmost;

    workspace.frontmost.reset();
    press(shortcuts, ShortcutPreset::ctrlOptSpace);
    loop.runDue();
    loop.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(checksSent(), 0u);
    EXPECT_EQ(model().message.get(), L10n::t("panel.hint")) << "the ticks meanwhile are held back";
    EXPECT_EQ(controller->currentText(), "I has a cat");

    workspace.frontmost = editor;
    loop.advance(std::chrono::milliseconds(60));
    ASSERT_EQ(checksSent(), 1u) << "at once, without the pause";
    EXPECT_EQ(lastCheckedText(), "I has a cat");
    answer();
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
    tick();
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
}

TEST_F(AppControllerTest, CheckNowGivesUpWaitingForTheFocusAfterHalfASecond) {
    consent();
    launch();
    workspace.frontmost.reset();
    controller->checkNow();
    loop.advance(KeyboardHold::focusReturn - std::chrono::milliseconds(60));
    EXPECT_NE(controller->lastObservation(), Observation::field(FieldDecision::notEditable));
    loop.advance(std::chrono::milliseconds(120));
    EXPECT_EQ(controller->lastObservation(), Observation::field(FieldDecision::notEditable));
    EXPECT_EQ(model().message.get(), L10n::t("status.notEditable"));
    EXPECT_TRUE(controller->panelIsVisible());
    EXPECT_EQ(checksSent(), 0u);
}

// The menu's grab takes the editor's focus while it is open and a moment after it closes: the
// panel keeps what it shows and the current text, so a tone chosen there re-checks that text.
TEST_F(AppControllerTest, WhatTheMonitorSeesWhileTheMenuIsOpenIsHeldBack) {
    consent();
    store.setBool("autoCheck", false);
    type("I has a cat");
    launch();
    tick();
    controller->checkNow();
    loop.runDue();
    answer();
    ASSERT_EQ(model().suggestion.get(), "I have a cat");
    const RunningApplication editor = *workspace.frontmost;

    QMenu& menu = controller->statusMenu()->menu();
    emit menu.aboutToShow();
    workspace.frontmost.reset();
    loop.advance(std::chrono::seconds(2));
    EXPECT_EQ(model().suggestion.get(), "I have a cat");
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::send("I has a cat")));

    controller->setTone(QVariant(QStringLiteral("professional")));
    emit menu.aboutToHide();
    loop.advance(std::chrono::milliseconds(300));
    EXPECT_EQ(controller->currentText(), "I has a cat");
    EXPECT_EQ(controller->lastObservation(), Observation::text(Outcome::send("I has a cat")));
    workspace.frontmost = editor;
    pause();
    ASSERT_EQ(checksSent(), 2u) << "the tone re-checked the text";
    EXPECT_NE(transport->requests().back().body->find("\"professional\""), std::string::npos);

    emit menu.aboutToShow();
    workspace.frontmost.reset();
    emit menu.aboutToHide();
    loop.advance(KeyboardHold::focusReturn + AXMonitor::tickInterval);
    EXPECT_EQ(controller->lastObservation(), Observation::field(FieldDecision::notEditable))
        << "a focus that does not come back is reported once the moment has passed";
}

TEST_F(AppControllerTest, ListeningReadsTheSuggestionInThePracticeLanguage) {
    consent();
    store.setString("targetLanguage", "vi");
    launch();
    model().trigger(PanelModel::Action::listen);
    EXPECT_TRUE(speech.readings.empty()) << "an empty suggestion is not read";

    type("Tôi là sinh viên");
    tick();
    pause();
    answer(R"({"status":"corrected","suggestion":"Tôi là một sinh viên"})");
    ASSERT_EQ(model().suggestion.get(), "Tôi là một sinh viên") << checksSent() << " " << lastCheckedText();
    speech.voices["vi-VN"] = SpeechVoice{"vi_VN"};
    model().trigger(PanelModel::Action::listen);
    ASSERT_EQ(speech.readings.size(), 1u);
    EXPECT_EQ(speech.readings[0].text, "Tôi là một sinh viên");
    EXPECT_EQ(speech.readings[0].voice, SpeechVoice{"vi_VN"});
    EXPECT_TRUE(model().speaking.get());
    speech.finish();
    speech.deliver();
    loop.runDue();
    EXPECT_FALSE(model().speaking.get());
}

TEST_F(AppControllerTest, APointerOverThePanelPreparesTheSpeechEngineAndEscapeHidesThePanel) {
    consent();
    launch();
    FloatingPanel* panel = controller->panel().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(speech.prepares, 0) << "not created at start";
    EXPECT_EQ(panelKeys.registrations(), 0u);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_EQ(speech.prepares, 1);
    EXPECT_TRUE(panelKeys.isRegistered(keySymEscape, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel, &leave);
    EXPECT_EQ(panelKeys.registrations(), 0u) << "Escape goes back to the application";

    QCoreApplication::sendEvent(panel, &enter);
    panelKeys.press(keySymEscape, 0);
    EXPECT_TRUE(panel->isVisible()) << "hidden after the key event is handled";
    loop.runDue();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(controller->settings().panelVisible.get()) << "as the Hide button does";
    EXPECT_EQ(panelKeys.registrations(), 0u) << "released when the panel hides under the pointer";
}

TEST_F(AppControllerTest, TheWindowsHoldTheirViews) {
    launch();
    EXPECT_NE(dynamic_cast<WelcomeView*>(controller->window(AppController::welcomeKey)->content()), nullptr);
    controller->showSettings();
    EXPECT_NE(dynamic_cast<SettingsView*>(controller->window(AppController::settingsKey)->content()),
              nullptr);
}

TEST_F(AppControllerTest, TheConnectionTestAsksTheServiceForItsConfiguration) {
    launch();
    controller->showSettings();
    auto* view = dynamic_cast<SettingsView*>(controller->window(AppController::settingsKey)->content());
    ASSERT_NE(view, nullptr);
    view->findChild<QPushButton*>("testButton")->click();
    loop.runDue();
    ASSERT_TRUE(transport->completeNext(HTTPResponse{200, json::encode(RemoteConfig::fallback())}));
    loop.runDue();
    EXPECT_EQ(view->testResult(), true);
    EXPECT_EQ(controller->store().config.get(), RemoteConfig::fallback()) << "the answer is not stored";

    view->findChild<QPushButton*>("testButton")->click();
    loop.runDue();
    ASSERT_TRUE(transport->completeNext(HTTPResponse{500, ""}));
    loop.runDue();
    EXPECT_EQ(view->testResult(), false);
}

TEST_F(AppControllerTest, TheAddMenuOffersOnlyRunningApplicationsThatCanBeAdded) {
    workspace.running = {
        RunningApplication{"app.clarivo.Clarivo", "Clarivo", 1, true},
        RunningApplication{"com.bitwarden.desktop", "Bitwarden", 2, true},
        RunningApplication{"org.mozilla.firefox", "Firefox", 3, true},
        RunningApplication{"org.gnome.TextEditor", "Text Editor", 4, true},
    };
    launch();
    controller->showSettings();
    auto* view = dynamic_cast<SettingsView*>(controller->window(AppController::settingsKey)->content());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->addRunningMenu()->actions().size(), 1);
    EXPECT_EQ(view->addRunningMenu()->actions()[0]->text(), "Text Editor");
}

TEST_F(AppControllerTest, QuitEndsTheApplication) {
    launch();
    controller->quit();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppControllerTest, NothingHappensOnceTheControllerIsGone) {
    consent();
    make().launch();
    type("I has a cat");
    tick();
    pause();
    controller->settings().tone.set(Tone::professional);
    controller.reset();
    transport->completeNext(HTTPResponse{200, R"({"targetLanguages":[],"explainLanguages":[]})"});
    loop.advance(std::chrono::seconds(5));
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

} // namespace
} // namespace clarivo
