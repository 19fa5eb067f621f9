#include "app/shell/StatusMenu.h"

#include "app/windows/Localised.h"

#include "app/platform/ShortcutKeys.h"
#include "app/shell/AppController.h"
#include "core/L10n.h"

#include <QActionGroup>
#include <QCursor>
#include <QKeySequence>

namespace clarivo {
namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A menu item shows "&" as a mnemonic; names such as "AT&T Mail" must stay as they are.
QString literal(const std::string& text) {
    return qt(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The combination of the shortcut setting, as the menu shows it; none for `off`.
QKeySequence keySequence(ShortcutPreset preset) {
    const ShortcutKeys* keys = shortcutKeys(rawValue(preset));
    return keys ? QKeySequence::fromString(qt(keys->keySequence), QKeySequence::PortableText)
                : QKeySequence();
}

} // namespace

StatusMenu::StatusMenu(AppController& controller) : controller_(controller) {
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] {
        controller_.keyboardHold().begin();
        rebuild();
    });
    QObject::connect(&menu_, &QMenu::aboutToHide, &menu_, [this] { controller_.keyboardHold().end(); });
}

StatusMenu::~StatusMenu() {
    menu_.clear();
}

void StatusMenu::popUp() {
    menu_.popup(QCursor::pos());
}

QAction* StatusMenu::addItem(QMenu& menu, const QString& title, std::function<void()> action) {
    QAction* item = menu.addAction(title);
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] { action(); });
    return item;
}

QMenu* StatusMenu::addSubmenu(const QString& title) {
    submenus_.push_back(std::make_unique<QMenu>(title));
    menu_.addMenu(submenus_.back().get());
    return submenus_.back().get();
}

// One of many: the items show radio marks, and choosing one unchecks the others.
QAction* StatusMenu::addChoice(QMenu& submenu, QActionGroup& group, const QString& title,
                               const QVariant& value, bool chosen) {
    QAction* item = submenu.addAction(title);
    item->setData(value);
    item->setCheckable(true);
    item->setChecked(chosen);
    group.addAction(item);
    return item;
}

void StatusMenu::rebuild() {
    menu_.clear();
    submenus_.clear();
    AppSettings& settings = controller_.settings();
    AppController& controller = controller_;

    QAction* monitoring =
        addItem(menu_, localised("menu.monitoring"), [&controller] { controller.toggleMonitoring(); });
    monitoring->setCheckable(true);
    monitoring->setChecked(settings.monitoring.get());
    addItem(menu_, localised(controller.panelIsVisible() ? "menu.hidePanel" : "menu.showPanel"),
            [&controller] { controller.togglePanel(); });
    if (!controller.isTrusted())
        addItem(menu_, localised("menu.accessibility"), [&controller] { controller.openAX(); });
    const std::optional<Observation>& last = controller.lastObservation();
    const Observation::AppNotAllowed* app = last ? last->as<Observation::AppNotAllowed>() : nullptr;
    if (app && AppAllowlist::canBeAllowed(app->bundleID))
        addItem(menu_, literal(L10n::t("menu.allowApp", std::string_view(app->name))),
                [&controller] { controller.allowLastApp(); });
    menu_.addSeparator();

    addToneMenu();
    const RemoteConfig& config = controller.store().config.get();
    std::vector<std::string> targets;
    for (const LanguageInfo& language : config.targetLanguages)
        targets.push_back(language.code);
    addLanguageMenu("menu.practice", targets, settings.targetLanguage.get(), &AppController::setTarget);
    addLanguageMenu("menu.explain", config.explainLanguages, settings.explainLanguage.get(),
                    &AppController::setExplain);
    menu_.addSeparator();

    addCheckNow();
    addItem(menu_, localised("menu.settings"), [&controller] { controller.showSettings(); });
    addItem(menu_, localised("menu.about"), [&controller] { controller.showAbout(); });
    menu_.addSeparator();
    addItem(menu_, localised("menu.quit"), [&controller] { controller.quit(); });
}

void StatusMenu::addToneMenu() {
    QMenu* tones = addSubmenu(localised("menu.tone"));
    const Tone current = controller_.settings().tone.get();
    auto* group = new QActionGroup(tones);
    for (Tone tone : allTones) {
        const QString raw = qt(rawValue(tone));
        QAction* item =
            addChoice(*tones, *group, localised("tone." + raw.toStdString()), raw, tone == current);
        QObject::connect(item, &QAction::triggered, item,
                         [&controller = controller_, item] { controller.setTone(item->data()); });
    }
}

void StatusMenu::addLanguageMenu(const char* titleKey, const std::vector<std::string>& codes,
                                 const std::string& selected,
                                 void (AppController::*choose)(const QVariant&)) {
    QMenu* languages = addSubmenu(localised(titleKey));
    auto* group = new QActionGroup(languages);
    for (const std::string& code : codes) {
        QAction* item =
            addChoice(*languages, *group, QString::fromStdString(controller_.store().languageName(code)),
                      QString::fromStdString(code), code == selected);
        QObject::connect(item, &QAction::triggered, item,
                         [&controller = controller_, item, choose] { (controller.*choose)(item->data()); });
    }
}

void StatusMenu::addCheckNow() {
    AppController& controller = controller_;
    QAction* item = addItem(menu_, localised("menu.checkNow"), [&controller] { controller.checkNow(); });
    // Shown only: the global shortcut is registered separately, and the menu must not claim it.
    item->setShortcut(keySequence(controller.settings().shortcut.get()));
    item->setShortcutContext(Qt::WidgetShortcut);
}

} // namespace clarivo
