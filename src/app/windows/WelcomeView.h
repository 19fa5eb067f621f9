#pragma once

#include "app/shell/AppSettings.h"
#include "app/shell/Observable.h"
#include "app/windows/WindowWidgets.h"
#include "capture/AccessibilityInterface.h"
#include "core/MainLoop.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace clarivo {

// The content of the welcome window: what Clarivo does, why it needs accessibility access (with
// the live status, polled each second while shown), the interface-language picker, and the
// agree and not-now buttons. Return presses agree. Child widgets carry object names for tests.
class WelcomeView final : public QWidget {
public:
    static constexpr int contentWidth = 520;
    static constexpr MainLoop::Duration pollInterval = std::chrono::seconds(1);

    WelcomeView(AppSettings& settings, MainLoop& loop, AccessibilityInterface& accessibility,
                std::function<void()> openAccessibilitySettings, std::function<void()> onAgree,
                std::function<void()> onLater, QWidget* parent = nullptr);
    ~WelcomeView() override;

    bool trusted() const { return trusted_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildHead(QWidget* parent) const;
    QWidget* buildWhyBox(QWidget* parent);
    QWidget* buildPrivacyBox(QWidget* parent) const;
    QWidget* buildLanguagePicker(QWidget* parent);
    QWidget* buildButtons(QWidget* parent);
    void showAccessStatus();
    void poll();
    void stopPolling();

    AppSettings& settings_;
    MainLoop& loop_;
    AccessibilityInterface& accessibility_;
    std::function<void()> openAccessibilitySettings_;
    std::function<void()> onAgree_;
    std::function<void()> onLater_;
    bool trusted_;
    TimerHandle timer_;
    bool polling_ = false;
    ReplaceableSlot content_;
    TintedLabel* accessStatus_ = nullptr;
    QPushButton* agreeButton_ = nullptr;
    Subscription languageChanges_;
};

} // namespace clarivo
