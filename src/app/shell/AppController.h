#pragma once

#include "app/panel/PanelController.h"
#include "app/platform/HotKey.h"
#include "app/platform/Speaker.h"
#include "app/shell/AppDependencies.h"
#include "app/shell/AppSettings.h"
#include "app/shell/BundledService.h"
#include "app/shell/ConfigStore.h"
#include "app/shell/KeyboardHold.h"
#include "app/shell/Observable.h"
#include "capture/AXMonitor.h"
#include "capture/Observation.h"
#include "core/APIClient.h"
#include "core/Cancellation.h"
#include "core/CorrectRequest.h"
#include "core/EngineState.h"
#include "core/SuggestionEngine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMessageBox;
class QSystemTrayIcon;
class QVariant;
class QWidget;

namespace clarivo {

class ContentWindow;
class StatusMenu;

// Owns every long-lived object of the application, connects them at launch, decides what each
// observation and engine state shows, and opens the welcome, settings and about windows.
// Everything runs on the main loop; callbacks installed elsewhere hold the controller weakly.
class AppController {
public:
    static constexpr double debounceSeconds = 0.7;
    static constexpr double timeoutSeconds = 15;
    static constexpr std::string_view welcomeKey = "welcome";
    static constexpr std::string_view settingsKey = "settings";

    // The program's version, "0.1.0".
    static std::string_view version();

    explicit AppController(AppDependencies dependencies);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The start-up sequence: status item, panel, engine, monitor, shortcut, setting reactions,
    // the language configuration, then the panel or the welcome window.
    void launch();

    // Shows the window of `key` with this content, creating it (centred) on first use and
    // reusing it, where it was, afterwards.
    void showWindow(std::string_view key, const std::string& title, std::unique_ptr<QWidget> content);
    void showWelcome();
    void showSettings();
    void showAbout();
    void allowLastApp();
    void openAX();
    void quit();
    // Asks the service for its language configuration once; failures keep the built-in one.
    void loadConfig();
    // Loads the configuration once a service answers: the one the settings name, else the bundled
    // one, which is started first when nothing answers at the default address.
    void startService();

    void handle(const Observation& observation);
    void render(const EngineState& state);
    // Checks the text box the user types in. When it does not have the focus back yet from the
    // hold on the keyboard that brought the command (the shortcut's keys, the menu, a desktop's
    // own shortcut), the check waits up to `KeyboardHold::focusReturn` for it.
    void checkNow();
    CorrectRequest request(const std::string& text) const;
    void updateIcon();

    // The actions only the status menu offers; the last three take the item's represented value.
    void toggleMonitoring();
    void togglePanel();
    void setTone(const QVariant& represented);
    void setTarget(const QVariant& represented);
    void setExplain(const QVariant& represented);

    AppSettings& settings() { return settings_; }
    ConfigStore& store() { return store_; }
    PanelController& panel() { return panel_; }
    AXMonitor& monitor() { return *monitor_; }
    // Clarivo's own menus report their opening and closing here.
    KeyboardHold& keyboardHold() { return keyboardHold_; }
    // None before launch.
    HotKey* hotKey() const { return hotKey_.get(); }
    // Created on first use, with the client.
    SuggestionEngine& engine();
    APIClient& client();
    bool isTrusted() const { return dependencies_.accessibility.isProcessTrusted(); }
    bool panelIsVisible() const;

    const std::optional<Observation>& lastObservation() const { return lastObservation_; }
    const std::optional<std::string>& currentText() const { return currentText_; }
    bool forcedVisible() const { return forcedVisible_; }

    // None before launch.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    StatusMenu* statusMenu() const { return statusMenu_.get(); }
    // None until the key was first shown.
    ContentWindow* window(std::string_view key) const;
    // None until first shown.
    QMessageBox* aboutBox() const { return about_.get(); }

private:
    using Self = std::shared_ptr<AppController*>;

    // `action` run with the controller while it exists; nothing afterwards.
    template <class Action> auto weakly(Action action) const;
    void defer(std::function<void(AppController&)> reaction);

    void wirePanel();
    void observeSettings();
    void installMonitorCallbacks();
    void observe(const Observation& observation);
    bool holdsKeyboard() const;
    void awaitFocus();
    void check(const Observation& observation);
    void listen();
    void registerShortcut();
    void claimEscape(bool claim);
    void recheck();
    void relocalise();
    void agree();
    void later();
    void closeWindow(std::string_view key);
    void showPanel();
    void hidePanel();
    void showStatus(PanelModel::Chip chip, std::string_view textKey, const std::string& message);
    std::string failureMessage(const APIError& error) const;
    void testConnection(std::function<void(bool)> done);

    AppDependencies dependencies_;
    Self self_;
    // Cancelled with the controller, ending the configuration requests it started.
    CancellationToken lifetime_;

    AppSettings settings_;
    ConfigStore store_;
    // The stored service address that passed the check; none for the bundled service.
    std::optional<std::string> serviceURL_;
    // Stops the bundled service it started when the controller goes.
    std::unique_ptr<BundledService> bundled_;
    std::optional<APIClient> client_;
    std::unique_ptr<SuggestionEngine> engine_;
    std::shared_ptr<AXMonitor> monitor_;
    PanelController panel_;
    std::shared_ptr<Speaker> speaker_;
    std::unique_ptr<HotKey> hotKey_;
    std::optional<GlobalShortcutInterface::Registration> escapeClaim_;
    KeyboardHold keyboardHold_;
    // Re-reads while a check-now waits for the focus to come back.
    TimerHandle focusWait_;
    bool awaitingFocus_ = false;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<StatusMenu> statusMenu_;
    std::map<std::string, std::unique_ptr<ContentWindow>, std::less<>> windows_;
    std::unique_ptr<QMessageBox> about_;
    Subscriptions bag_;
    std::optional<Observation> lastObservation_;
    std::optional<std::string> currentText_;
    bool forcedVisible_ = false;
};

} // namespace clarivo
