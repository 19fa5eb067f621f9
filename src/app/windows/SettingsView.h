#pragma once

#include "app/platform/LoginItemInterface.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ConfigStore.h"
#include "app/shell/Observable.h"
#include "app/windows/WindowWidgets.h"
#include "capture/Workspace.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;

namespace clarivo {

// The content of the settings window: the General, Apps and Privacy tabs. Every control writes
// straight into the settings; the view keeps only the launch-at-login switch and the result of
// the last connection test. Child widgets carry object names for tests.
class SettingsView final : public QWidget {
public:
    static constexpr QSize contentSize{520, 460};
    // Answers through the callback, on the main loop, whether the service could be reached.
    using ConnectionTest = std::function<void(std::function<void(bool reachable)>)>;

    // `shortcutAvailable` false: the desktop offers no route for a global shortcut, and the
    // shortcut row says so.
    SettingsView(AppSettings& settings, ConfigStore& store, ConnectionTest testConnection,
                 LoginItemInterface& loginItem, Workspace& workspace,
                 std::function<void()> openAccessibilitySettings,
                 std::function<void(std::string_view address)> openAddress, bool shortcutAvailable = true,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    bool launchAtLogin() const { return launchAtLogin_; }
    std::optional<bool> testResult() const { return testResult_; }
    // The menu of running applications that can be added.
    QMenu* addRunningMenu() const { return addMenu_.get(); }

private:
    QWidget* buildContent();
    QWidget* buildGeneral(QWidget* parent);
    QWidget* buildApps(QWidget* parent);
    QWidget* buildPrivacy(QWidget* parent);
    QWidget* buildTestRow(QWidget* parent);
    QWidget* buildShortcutRow(QWidget* parent);
    QWidget* buildAppList();
    void rebuildAppsTab();
    void rebuildAddMenu();
    void fillLanguagePickers();
    void showGeneralSettings();
    void setAllowed(const AppAllowlist::App& app, bool allowed);
    void changeLaunchAtLogin(bool value);
    void testConnection();
    void showTestResult();
    void observeSettings();

    AppSettings& settings_;
    ConfigStore& store_;
    ConnectionTest testConnection_;
    LoginItemInterface& loginItem_;
    Workspace& workspace_;
    std::function<void()> openAccessibilitySettings_;
    std::function<void(std::string_view)> openAddress_;
    const bool shortcutAvailable_;
    bool launchAtLogin_;
    std::optional<bool> testResult_;

    ReplaceableSlot content_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* practicePicker_ = nullptr;
    QComboBox* explainPicker_ = nullptr;
    QComboBox* tonePicker_ = nullptr;
    QCheckBox* autoCheckSwitch_ = nullptr;
    QComboBox* shortcutPicker_ = nullptr;
    QCheckBox* launchSwitch_ = nullptr;
    TintedLabel* testResultLabel_ = nullptr;
    std::unique_ptr<ReplaceableSlot> appList_;
    QPushButton* addButton_ = nullptr;
    std::unique_ptr<QMenu> addMenu_;
    std::unique_ptr<QMenu> retiredMenu_;
    QMetaObject::Connection tabChanges_;
    Subscriptions subscriptions_;
};

} // namespace clarivo
