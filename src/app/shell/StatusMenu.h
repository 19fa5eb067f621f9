#pragma once

#include <QActionGroup>
#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

namespace clarivo {

class AppController;

// The status item's menu. It holds nothing between openings: every opening rebuilds it from the
// settings, the language configuration, the panel, the accessibility trust and the last
// observation, in the current interface language.
class StatusMenu {
public:
    explicit StatusMenu(AppController& controller);
    ~StatusMenu();
    StatusMenu(const StatusMenu&) = delete;
    StatusMenu& operator=(const StatusMenu&) = delete;

    QMenu& menu() { return menu_; }
    void rebuild();
    // Opens the menu at the pointer.
    void popUp();

private:
    QAction* addItem(QMenu& menu, const QString& title, std::function<void()> action);
    QMenu* addSubmenu(const QString& title);
    static QAction* addChoice(QMenu& submenu, QActionGroup& group, const QString& title,
                              const QVariant& value, bool chosen);
    void addToneMenu();
    void addLanguageMenu(const char* titleKey, const std::vector<std::string>& codes,
                         const std::string& selected, void (AppController::*choose)(const QVariant&));
    void addCheckNow();

    AppController& controller_;
    QMenu menu_;
    // Made afresh for each build.
    std::vector<std::unique_ptr<QMenu>> submenus_;
};

} // namespace clarivo
