#include "app/shell/AppController.h"

#include "app/windows/Localised.h"

#include "app/panel/FloatingPanel.h"
#include "app/platform/ShortcutKeys.h"
#include "app/shell/ServiceURL.h"
#include "app/shell/StatusMenu.h"
#include "app/windows/ContentWindow.h"
#include "app/windows/SettingsView.h"
#include "app/windows/WelcomeView.h"
#include "core/InstallID.h"
#include "core/L10n.h"
#include "core/Product.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QVariant>

#include <iostream>
#include <utility>

#ifndef CLARIVO_VERSION
#error "CLARIVO_VERSION must name the project's version"
#endif

namespace clarivo {
namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How often a check-now that waits for the focus reads again.
constexpr auto focusPoll = std::chrono::milliseconds(50);

// Whether an observation can be what the user is looking at, rather than the moment in which the
// focus is away: nothing focused, or Clarivo itself in front.
bool isUsable(const Observation& observation) {
    const auto* field = observation.as<Observation::Field>();
    return !observation.as<Observation::OwnApp>() &&
           !(field && field->decision == FieldDecision::notEditable);
}

std::optional<std::string> representedString(const QVariant& represented) {
    if (represented.typeId() != QMetaType::QString)
        return std::nullopt;
    return represented.toString().toStdString();
}

} // namespace

std::string_view AppController::version() {
    return CLARIVO_VERSION;
}

template <class Action> auto AppController::weakly(Action action) const {
    return [weak = std::weak_ptr<AppController*>(self_), action = std::move(action)](auto&&... args) {
        if (Self self = weak.lock())
            action(**self, std::forward<decltype(args)>(args)...);
    };
}

AppController::AppController(AppDependencies dependencies)
    : dependencies_(std::move(dependencies)), self_(std::make_shared<AppController*>(this)),
      settings_(dependencies_.store, dependencies_.preferredLanguages), store_(RemoteConfig::fallback()),
      serviceURL_(ServiceURL::stored(dependencies_.store, std::cerr)),
      monitor_(std::make_shared<AXMonitor>(dependencies_.accessibility, dependencies_.workspace,
                                           dependencies_.loop, dependencies_.accessibilityEvents)),
      panel_(dependencies_.store, dependencies_.loop, dependencies_.pasteboard, dependencies_.screens),
      speaker_(std::make_shared<Speaker>(dependencies_.speech, dependencies_.loop)),
      keyboardHold_(dependencies_.loop) {}

AppController::~AppController() {
    claimEscape(false);
    focusWait_.cancel();
    self_.reset();
    lifetime_.cancel();
}

APIClient& AppController::client() {
    if (!client_)
        client_.emplace(dependencies_.loop, serviceURL_.value_or(std::string(APIClient::defaultBaseURL)),
                        std::string(version()), InstallID::get(settings_.store()), dependencies_.transport,
                        timeoutSeconds);
    return *client_;
}

SuggestionEngine& AppController::engine() {
    if (!engine_) {
        auto fetch = [client = client()](const CorrectRequest& request, CancellationToken token,
                                         Completion<CorrectResponse> done) {
            client.correct(request, std::move(token), std::move(done));
        };
        MainLoop& loop = dependencies_.loop;
        engine_ = std::make_unique<SuggestionEngine>(loop, debounceSeconds, std::move(fetch),
                                                     [&loop] { return loop.now(); });
    }
    return *engine_;
}

void AppController::launch() {
    statusItem_ = std::make_unique<QSystemTrayIcon>();
    statusMenu_ = std::make_unique<StatusMenu>(*this);
    statusItem_->setContextMenu(&statusMenu_->menu());
    // A left click opens the menu too, as the only way into the application.
    QObject::connect(statusItem_.get(), &QSystemTrayIcon::activated, statusItem_.get(),
                     weakly([](AppController& self, QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             self.statusMenu_->popUp();
                     }));
    updateIcon();
    statusItem_->show();

    wirePanel();
    engine().onChange = weakly([](AppController& self, const EngineState& state) { self.render(state); });
    installMonitorCallbacks();
    monitor_->start();
    hotKey_ = std::make_unique<HotKey>(dependencies_.shortcuts, dependencies_.loop,
                                       weakly([](AppController& self) { self.checkNow(); }));
    registerShortcut();
    observeSettings();
    defer([](AppController& self) { self.startService(); });

    if (settings_.consented.get()) {
        if (settings_.panelVisible.get())
            showPanel();
    } else {
        showWelcome();
    }
}

void AppController::installMonitorCallbacks() {
    std::weak_ptr<AppController*> weak = self_;
    monitor_->isEnabled = [weak] {
        Self self = weak.lock();
        return self && (*self)->settings_.consented.get() && (*self)->settings_.monitoring.get();
    };
    monitor_->allowlist = [weak] {
        Self self = weak.lock();
        return self ? (*self)->settings_.allowlist.get() : AppAllowlist();
    };
    monitor_->onObservation =
        weakly([](AppController& self, const Observation& observation) { self.observe(observation); });
}

void AppController::observe(const Observation& observation) {
    // While the shortcut's keys are held or one of Clarivo's menus is open, and a moment after,
    // the focused application does not have the keyboard: what the monitor sees then is no change
    // the user made. The next tick reports afresh.
    if (holdsKeyboard() || (keyboardHold_.returning() && !isUsable(observation))) {
        monitor_->last.reset();
        return;
    }
    handle(observation);
}

bool AppController::holdsKeyboard() const {
    return (hotKey_ && hotKey_->held()) || keyboardHold_.holding() || awaitingFocus_;
}

void AppController::registerShortcut() {
    if (!hotKey_)
        return;
    hotKey_->unregister();
    const ShortcutKeys* keys = shortcutKeys(rawValue(settings_.shortcut.get()));
    if (!keys || !keys->claimsKeys())
        return;
    hotKey_->registerKey(keys->keySym, keys->modifiers);
}

void AppController::wirePanel() {
    PanelModel& model = panel_.model();
    model.onClose = weakly([](AppController& self) {
        self.settings_.panelVisible.set(false);
        self.hidePanel();
    });
    model.onOpenSettings = weakly([](AppController& self) { self.openAX(); });
    model.onAllow = weakly([](AppController& self) { self.allowLastApp(); });
    model.onToggleTone = weakly([](AppController& self) {
        self.settings_.tone.set(self.settings_.tone.get() == Tone::natural ? Tone::professional
                                                                           : Tone::natural);
    });
    model.onListen = weakly([](AppController& self) { self.listen(); });
    // A pointer over the panel may be on its way to the listen button: the speech engine, which
    // takes seconds to create, starts being made then.
    panel_.onPointerInside = weakly([](AppController& self, bool inside) {
        if (inside)
            self.speaker_->prepare();
        self.claimEscape(inside);
    });
    speaker_->onChange =
        weakly([](AppController& self, bool speaking) { self.panel_.model().speaking.set(speaking); });
}

// The panel never has the keyboard, so Escape reaches it through a claim of that one key, held only
// while the pointer is over the panel: every other key, and Escape anywhere else, still goes to the
// application being typed in. Hiding waits for the key event to be handled.
void AppController::claimEscape(bool claim) {
    GlobalShortcutInterface* keys = dependencies_.panelKeys;
    if (!keys || claim == escapeClaim_.has_value())
        return;
    if (!claim) {
        keys->remove(*std::exchange(escapeClaim_, std::nullopt));
        return;
    }
    escapeClaim_ = keys->add(
        keySymEscape, 0, weakly([](AppController& self) {
            self.defer([](AppController& later) { later.panel_.model().trigger(PanelModel::Action::close); });
        }));
}

void AppController::listen() {
    const std::string& suggestion = panel_.model().suggestion.get();
    if (suggestion.empty())
        return;
    speaker_->toggle(suggestion, store_.config.get().bcp47(settings_.targetLanguage.get()));
}

void AppController::defer(std::function<void(AppController&)> reaction) {
    dependencies_.loop.post(
        weakly([reaction = std::move(reaction)](AppController& self) { reaction(self); }));
}

void AppController::observeSettings() {
    auto later = [this](void (AppController::*reaction)()) {
        return
            [this, reaction](const auto&) { defer([reaction](AppController& self) { (self.*reaction)(); }); };
    };
    bag_.push_back(settings_.shortcut.subscribeToChanges(later(&AppController::registerShortcut)));
    bag_.push_back(settings_.tone.subscribeToChanges(later(&AppController::recheck)));
    bag_.push_back(settings_.targetLanguage.subscribeToChanges(later(&AppController::recheck)));
    bag_.push_back(settings_.explainLanguage.subscribeToChanges(later(&AppController::recheck)));
    bag_.push_back(settings_.allowlist.subscribeToChanges(later(&AppController::recheck)));
    bag_.push_back(settings_.uiLanguage.subscribeToChanges(later(&AppController::relocalise)));
    bag_.push_back(settings_.monitoring.subscribeToChanges([this](bool) {
        defer([](AppController& self) {
            self.updateIcon();
            self.monitor_->last.reset();
        });
    }));
    panel_.model().tone.set(settings_.tone.get());
}

void AppController::recheck() {
    panel_.model().tone.set(settings_.tone.get());
    monitor_->last.reset();
    if (currentText_)
        engine().submit(request(*currentText_));
}

void AppController::startService() {
    if (serviceURL_ || !dependencies_.serviceProcess) {
        loadConfig();
        return;
    }
    bundled_ = std::make_unique<BundledService>(dependencies_.loop, *dependencies_.serviceProcess,
                                                dependencies_.serviceProbe,
                                                BundledService::Options{dependencies_.serviceProgram, {}});
    bundled_->ensureRunning(weakly([](AppController& self) { self.loadConfig(); }));
}

// The panel keeps its texts as they were translated when shown: a new interface language shows
// the same state again in it, without a new check.
void AppController::relocalise() {
    if (engine().state().kind() != EngineState::Kind::idle)
        render(engine().state());
    else if (lastObservation_)
        handle(*lastObservation_);
}

void AppController::loadConfig() {
    client().config(lifetime_, weakly([](AppController& self, CallResult<RemoteConfig> result) {
                        if (RemoteConfig* config = std::get_if<RemoteConfig>(&result);
                            config && !config->targetLanguages.empty())
                            self.store_.config.set(std::move(*config));
                    }));
}

void AppController::testConnection(std::function<void(bool)> done) {
    // The view that asks belongs to a window of this controller and goes with it.
    client().config(lifetime_,
                    weakly([done = std::move(done)](AppController&, CallResult<RemoteConfig> result) {
                        done(std::holds_alternative<RemoteConfig>(result));
                    }));
}

ContentWindow* AppController::window(std::string_view key) const {
    const auto found = windows_.find(key);
    return found == windows_.end() ? nullptr : found->second.get();
}

void AppController::showWindow(std::string_view key, const std::string& title,
                               std::unique_ptr<QWidget> content) {
    ContentWindow* shown = window(key);
    if (shown) {
        shown->setContent(std::move(content));
    } else {
        auto created = std::make_unique<ContentWindow>();
        created->setContent(std::move(content));
        created->centre();
        shown = created.get();
        windows_.emplace(std::string(key), std::move(created));
    }
    shown->setWindowTitle(QString::fromStdString(title));
    shown->bringToFront();
}

void AppController::closeWindow(std::string_view key) {
    if (ContentWindow* shown = window(key))
        shown->close();
}

void AppController::showWelcome() {
    auto view = std::make_unique<WelcomeView>(
        settings_, dependencies_.loop, dependencies_.accessibility, dependencies_.openAccessibilitySettings,
        weakly([](AppController& self) { self.agree(); }), weakly([](AppController& self) { self.later(); }));
    showWindow(welcomeKey, L10n::t("welcome.title"), std::move(view));
}

void AppController::agree() {
    settings_.consented.set(true);
    settings_.panelVisible.set(true);
    closeWindow(welcomeKey);
    if (!dependencies_.accessibility.isProcessTrusted())
        dependencies_.accessibility.requestTrust();
    monitor_->last.reset();
    showPanel();
    panel_.fitToContent();
}

void AppController::later() {
    closeWindow(welcomeKey);
}

void AppController::showSettings() {
    Workspace& workspace = dependencies_.workspace;
    auto view = std::make_unique<SettingsView>(
        settings_, store_,
        [weak = std::weak_ptr<AppController*>(self_)](std::function<void(bool)> done) {
            if (Self self = weak.lock())
                (*self)->testConnection(std::move(done));
            else
                done(false);
        },
        dependencies_.loginItem, workspace, dependencies_.openAccessibilitySettings,
        [&workspace](std::string_view address) { workspace.openAddress(address); },
        dependencies_.shortcuts.available());
    showWindow(settingsKey, L10n::t("settings.title"), std::move(view));
}

void AppController::showAbout() {
    if (!about_) {
        about_ = std::make_unique<QMessageBox>();
        about_->setModal(false);
        about_->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
        about_->setTextFormat(Qt::PlainText);
    }
    about_->setWindowTitle(localised("menu.about"));
    about_->setText(qt(product::name) + "\n" + qt(version()) + " (Beta)");
    about_->setInformativeText(localised("app.tagline") + "\n" + qt(product::webAddress));
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void AppController::allowLastApp() {
    const Observation::AppNotAllowed* app =
        lastObservation_ ? lastObservation_->as<Observation::AppNotAllowed>() : nullptr;
    if (!app || !AppAllowlist::canBeAllowed(app->bundleID))
        return;
    AppAllowlist allowlist = settings_.allowlist.get();
    allowlist.setAllowed(AppAllowlist::App{app->bundleID, app->name}, true);
    settings_.allowlist.set(std::move(allowlist));
    monitor_->last.reset();
}

void AppController::openAX() {
    dependencies_.accessibility.requestTrust();
    if (dependencies_.openAccessibilitySettings)
        dependencies_.openAccessibilitySettings();
}

void AppController::quit() {
    if (dependencies_.quit)
        dependencies_.quit();
}

bool AppController::panelIsVisible() const {
    return panel_.panel() && panel_.panel()->isVisible();
}

void AppController::showPanel() {
    panel_.show();
}

void AppController::hidePanel() {
    if (QWidget* window = panel_.panel())
        window->hide();
}

void AppController::showStatus(PanelModel::Chip chip, std::string_view textKey, const std::string& message) {
    // A quiet state's message row says, while it holds, that settings are not being saved.
    if (chip == PanelModel::Chip::idle && !settings_.store().saves()) {
        panel_.model().show(chip, L10n::t(textKey), L10n::t("error.settingsUnsaved"));
        return;
    }
    panel_.model().show(chip, L10n::t(textKey), message);
}

CorrectRequest AppController::request(const std::string& text) const {
    return CorrectRequest{text, settings_.targetLanguage.get(), settings_.explainLanguage.get(),
                          settings_.tone.get()};
}

void AppController::handle(const Observation& observation) {
    if (observation.as<Observation::OwnApp>())
        return;
    lastObservation_ = observation;
    using Chip = PanelModel::Chip;
    bool show = true;
    if (const auto* field = observation.as<Observation::Field>()) {
        engine().reset();
        currentText_.reset();
        forcedVisible_ = false;
        showStatus(
            Chip::idle, "status.ready",
            L10n::t(field->decision == FieldDecision::notEditable ? "status.notEditable" : "status.secure"));
    } else if (const auto* text = observation.as<Observation::Text>()) {
        const Outcome& outcome = text->outcome;
        if (outcome.kind() == Outcome::Kind::send) {
            currentText_ = outcome.text();
            forcedVisible_ = false;
            if (settings_.autoCheck.get())
                engine().submit(request(outcome.text()));
            else if (engine().state().kind() != EngineState::Kind::result)
                showStatus(Chip::idle, "status.ready", L10n::t("panel.hint"));
        } else if (outcome.kind() == Outcome::Kind::empty) {
            engine().reset();
            currentText_.reset();
            forcedVisible_ = false;
            showStatus(Chip::idle, "status.ready", L10n::t("panel.hint"));
        } else {
            engine().tooLong();
            currentText_.reset();
        }
    } else if (observation.as<Observation::NoPermission>()) {
        engine().reset();
        currentText_.reset();
        showStatus(Chip::warn, "status.noPermission", L10n::t("panel.noPermission"));
        panel_.model().showOpenSettings.set(true);
    } else if (observation.as<Observation::Paused>()) {
        engine().reset();
        currentText_.reset();
        showStatus(Chip::idle, "status.off", "");
        show = false;
    } else if (const auto* app = observation.as<Observation::AppNotAllowed>()) {
        engine().reset();
        currentText_.reset();
        showStatus(Chip::idle, "status.appNotAllowed", L10n::t("panel.notAllowed", app->name));
        // Allow could never make an application without an identifier, or a blocked one, readable.
        if (AppAllowlist::canBeAllowed(app->bundleID))
            panel_.model().allowAppName.set(app->name);
        show = false;
        if (!forcedVisible_)
            hidePanel();
    }
    if (show && settings_.panelVisible.get())
        showPanel();
    panel_.fitToContent();
}

std::string AppController::failureMessage(const APIError& error) const {
    if (error.kind() == APIError::Kind::rateLimited)
        if (std::optional<int> seconds = error.retryAfter(); seconds && *seconds >= 1 && *seconds <= 3599)
            return L10n::t("error.rateLimitedIn", *seconds);
    return L10n::t(error.messageKey());
}

void AppController::render(const EngineState& state) {
    using Chip = PanelModel::Chip;
    PanelModel& model = panel_.model();
    switch (state.kind()) {
    case EngineState::Kind::idle:
        return;
    case EngineState::Kind::typing:
        model.chip.set(Chip::busy);
        model.chipText.set(L10n::t("status.typing"));
        break;
    case EngineState::Kind::loading:
        model.chip.set(Chip::busy);
        model.chipText.set(L10n::t("status.loading"));
        break;
    case EngineState::Kind::result:
        model.show(*state.response());
        break;
    case EngineState::Kind::tooLong:
        showStatus(Chip::warn, "status.tooLong", L10n::t("error.tooLong"));
        break;
    case EngineState::Kind::failed:
        showStatus(Chip::error, "status.error", failureMessage(*state.error()));
        break;
    }
    panel_.fitToContent();
}

void AppController::checkNow() {
    if (!settings_.consented.get()) {
        showWelcome();
        return;
    }
    forcedVisible_ = true;
    settings_.panelVisible.set(true);
    showPanel();
    focusWait_.cancel();
    awaitingFocus_ = false;
    Observation observation = monitor_->observe();
    monitor_->last = observation;
    if (isUsable(observation))
        check(observation);
    else
        awaitFocus();
}

void AppController::awaitFocus() {
    awaitingFocus_ = true;
    const MainLoop::Clock::time_point deadline = dependencies_.loop.now() + KeyboardHold::focusReturn;
    focusWait_ = dependencies_.loop.repeating(
        focusPoll, weakly([deadline](AppController& self) {
            Observation observation = self.monitor_->observe();
            if (!isUsable(observation) &&
                (self.dependencies_.loop.now() < deadline || self.keyboardHold_.returning()))
                return;
            self.focusWait_.cancel();
            self.awaitingFocus_ = false;
            self.monitor_->last = observation;
            self.check(observation);
        }));
}

void AppController::check(const Observation& observation) {
    const auto* text = observation.as<Observation::Text>();
    if (text && text->outcome.kind() == Outcome::Kind::send) {
        currentText_ = text->outcome.text();
        engine().checkNow(request(text->outcome.text()));
    } else {
        handle(observation);
    }
    panel_.fitToContent();
}

void AppController::updateIcon() {
    if (!statusItem_)
        return;
    const bool monitoring = settings_.monitoring.get();
    statusItem_->setIcon(QIcon(monitoring ? QStringLiteral(":/icons/clarivo-monitoring.svg")
                                          : QStringLiteral(":/icons/clarivo-paused.svg")));
    statusItem_->setToolTip(qt(product::name));
}

void AppController::toggleMonitoring() {
    settings_.monitoring.set(!settings_.monitoring.get());
}

void AppController::togglePanel() {
    if (panelIsVisible()) {
        settings_.panelVisible.set(false);
        hidePanel();
        return;
    }
    settings_.panelVisible.set(true);
    forcedVisible_ = true;
    showPanel();
    panel_.fitToContent();
}

void AppController::setTone(const QVariant& represented) {
    if (std::optional<std::string> raw = representedString(represented))
        if (std::optional<Tone> tone = toneFromRaw(*raw))
            settings_.tone.set(*tone);
}

void AppController::setTarget(const QVariant& represented) {
    if (std::optional<std::string> code = representedString(represented))
        settings_.targetLanguage.set(std::move(*code));
}

void AppController::setExplain(const QVariant& represented) {
    if (std::optional<std::string> code = representedString(represented))
        settings_.explainLanguage.set(std::move(*code));
}

} // namespace clarivo
