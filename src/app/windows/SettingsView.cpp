#include "app/windows/SettingsView.h"

#include "app/windows/Localised.h"

#include "app/panel/PanelStyle.h"
#include "app/platform/RunningApps.h"
#include "app/platform/ShortcutKeys.h"
#include "core/L10n.h"
#include "core/Product.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace clarivo {
namespace {

constexpr int tabInset = 16;
constexpr int appsSpacing = 8;
constexpr int privacySpacing = 10;
constexpr int addButtonWidth = 260;

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The same in every language.
QString shortcutLabel(ShortcutPreset preset) {
    const ShortcutKeys* keys = shortcutKeys(rawValue(preset));
    return keys ? qt(keys->label) : qt(rawValue(preset));
}

// The privacy page's address as its link reads: without the scheme.
std::string_view withoutScheme(std::string_view address) {
    const std::size_t separator = address.find("://");
    return separator == std::string_view::npos ? address : address.substr(separator + 3);
}

QComboBox* namedPicker(const char* name, QWidget* parent) {
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QLatin1String(name));
    return picker;
}

// Selects the entry whose data is `value`, or none, without reporting a change.
void select(QComboBox* picker, const QString& value) {
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findData(value));
}

QWidget* column(QWidget* parent, int spacing, QVBoxLayout*& layout) {
    auto* page = new QWidget(parent);
    layout = new QVBoxLayout(page);
    layout->setSpacing(spacing);
    return page;
}

} // namespace

SettingsView::SettingsView(AppSettings& settings, ConfigStore& store, ConnectionTest testConnection,
                           LoginItemInterface& loginItem, Workspace& workspace,
                           std::function<void()> openAccessibilitySettings,
                           std::function<void(std::string_view)> openAddress, bool shortcutAvailable,
                           QWidget* parent)
    : QWidget(parent), settings_(settings), store_(store), testConnection_(std::move(testConnection)),
      loginItem_(loginItem), workspace_(workspace),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)), openAddress_(std::move(openAddress)),
      shortcutAvailable_(shortcutAvailable), launchAtLogin_(loginItem.isEnabled()),
      content_(new QVBoxLayout(this)) {
    setFixedSize(contentSize);
    layout()->setContentsMargins(0, 0, 0, 0);
    content_.replace(buildContent());
    observeSettings();
}

SettingsView::~SettingsView() {
    // Tearing the tabs down reports tab changes; none may reach a view being destroyed.
    disconnect(tabChanges_);
}

void SettingsView::observeSettings() {
    auto showGeneral = [this](const auto&) { showGeneralSettings(); };
    subscriptions_.push_back(settings_.targetLanguage.subscribeToChanges(showGeneral));
    subscriptions_.push_back(settings_.explainLanguage.subscribeToChanges(showGeneral));
    subscriptions_.push_back(settings_.tone.subscribeToChanges(showGeneral));
    subscriptions_.push_back(settings_.autoCheck.subscribeToChanges(showGeneral));
    subscriptions_.push_back(settings_.shortcut.subscribeToChanges(showGeneral));
    subscriptions_.push_back(store_.config.subscribeToChanges([this](const RemoteConfig&) {
        fillLanguagePickers();
        showGeneralSettings();
    }));
    subscriptions_.push_back(
        settings_.allowlist.subscribeToChanges([this](const AppAllowlist&) { rebuildAppsTab(); }));
    // The settings apply the new interface language before later subscribers hear of it.
    subscriptions_.push_back(settings_.uiLanguage.subscribeToChanges([this](const std::string&) {
        const int tab = tabs_->currentIndex();
        disconnect(tabChanges_);
        content_.replace(buildContent());
        tabs_->setCurrentIndex(tab);
    }));
}

QWidget* SettingsView::buildContent() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(tabInset, tabInset, tabInset, tabInset);
    tabs_ = new QTabWidget(content);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(buildGeneral(tabs_), localised("settings.general"));
    tabs_->addTab(buildApps(tabs_), localised("settings.apps"));
    tabs_->addTab(buildPrivacy(tabs_), localised("settings.privacy"));
    // Applications started since the list was made show up when the tab is chosen again.
    tabChanges_ = connect(tabs_, &QTabWidget::currentChanged, content, [this](int index) {
        if (index == 1)
            rebuildAddMenu();
    });
    layout->addWidget(tabs_);
    return content;
}

QWidget* SettingsView::buildGeneral(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout(page);

    practicePicker_ = namedPicker("practicePicker", page);
    explainPicker_ = namedPicker("explainPicker", page);
    fillLanguagePickers();
    connect(practicePicker_, &QComboBox::currentIndexChanged, page, [this](int index) {
        if (index >= 0)
            settings_.targetLanguage.set(practicePicker_->itemData(index).toString().toStdString());
    });
    connect(explainPicker_, &QComboBox::currentIndexChanged, page, [this](int index) {
        if (index >= 0)
            settings_.explainLanguage.set(explainPicker_->itemData(index).toString().toStdString());
    });

    tonePicker_ = namedPicker("tonePicker", page);
    for (Tone tone : allTones) {
        const std::string key = "tone." + std::string(rawValue(tone));
        tonePicker_->addItem(localised(key), qt(rawValue(tone)));
    }
    connect(tonePicker_, &QComboBox::currentIndexChanged, page, [this](int index) {
        if (index >= 0)
            settings_.tone.set(allTones[static_cast<std::size_t>(index)]);
    });

    autoCheckSwitch_ = new QCheckBox(page);
    autoCheckSwitch_->setObjectName(QStringLiteral("autoCheckSwitch"));
    connect(autoCheckSwitch_, &QCheckBox::toggled, page, [this](bool on) { settings_.autoCheck.set(on); });

    QComboBox* languagePicker = interfaceLanguagePicker(settings_.uiLanguage, page);
    languagePicker->setObjectName(QStringLiteral("languagePicker"));

    launchSwitch_ = new QCheckBox(page);
    launchSwitch_->setObjectName(QStringLiteral("launchAtLoginSwitch"));
    launchSwitch_->setChecked(launchAtLogin_);
    connect(launchSwitch_, &QCheckBox::toggled, page, [this](bool on) { changeLaunchAtLogin(on); });

    QWidget* shortcutRow = buildShortcutRow(page);
    showGeneralSettings();
    form->addRow(localised("settings.practice"), practicePicker_);
    form->addRow(localised("settings.explain"), explainPicker_);
    form->addRow(localised("settings.tone"), tonePicker_);
    form->addRow(localised("settings.autoCheck"), autoCheckSwitch_);
    form->addRow(localised("settings.shortcut"), shortcutRow);
    form->addRow(localised("settings.uiLanguage"), languagePicker);
    form->addRow(localised("settings.launchAtLogin"), launchSwitch_);
    // No label: the button lines up with the controls above it.
    form->addRow(static_cast<QWidget*>(nullptr), buildTestRow(page));
    return page;
}

// The picker, and below it the reason when no choice can reach the desktop; the choice is kept
// all the same, for the menu and for a later session that has a route.
QWidget* SettingsView::buildShortcutRow(QWidget* parent) {
    shortcutPicker_ = namedPicker("shortcutPicker", parent);
    for (ShortcutPreset preset : allShortcutPresets)
        shortcutPicker_->addItem(shortcutLabel(preset), qt(rawValue(preset)));
    connect(shortcutPicker_, &QComboBox::currentIndexChanged, parent, [this](int index) {
        if (index >= 0)
            settings_.shortcut.set(allShortcutPresets[static_cast<std::size_t>(index)]);
    });
    if (shortcutAvailable_)
        return shortcutPicker_;
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    shortcutPicker_->setParent(row);
    layout->addWidget(shortcutPicker_, 0, Qt::AlignLeft);
    auto* note = new QLabel(localised("settings.shortcutUnavailable"), row);
    note->setObjectName(QStringLiteral("shortcutUnavailable"));
    note->setWordWrap(true);
    layout->addWidget(note);
    return row;
}

QWidget* SettingsView::buildTestRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(localised("settings.test"), row);
    button->setObjectName(QStringLiteral("testButton"));
    connect(button, &QPushButton::clicked, this, [this] { testConnection(); });
    layout->addWidget(button);
    testResultLabel_ = new TintedLabel(QString(), row);
    testResultLabel_->setObjectName(QStringLiteral("testResult"));
    layout->addWidget(testResultLabel_);
    layout->addStretch(1);
    showTestResult();
    return row;
}

void SettingsView::fillLanguagePickers() {
    const RemoteConfig& config = store_.config.get();
    const QSignalBlocker quietPractice(practicePicker_);
    const QSignalBlocker quietExplain(explainPicker_);
    practicePicker_->clear();
    for (const LanguageInfo& language : config.targetLanguages)
        practicePicker_->addItem(QString::fromStdString(store_.languageName(language.code)),
                                 QString::fromStdString(language.code));
    explainPicker_->clear();
    for (const std::string& code : config.explainLanguages)
        explainPicker_->addItem(QString::fromStdString(store_.languageName(code)),
                                QString::fromStdString(code));
}

void SettingsView::showGeneralSettings() {
    select(practicePicker_, QString::fromStdString(settings_.targetLanguage.get()));
    select(explainPicker_, QString::fromStdString(settings_.explainLanguage.get()));
    select(tonePicker_, qt(rawValue(settings_.tone.get())));
    select(shortcutPicker_, qt(rawValue(settings_.shortcut.get())));
    const QSignalBlocker quiet(autoCheckSwitch_);
    autoCheckSwitch_->setChecked(settings_.autoCheck.get());
}

QWidget* SettingsView::buildApps(QWidget* parent) {
    QVBoxLayout* layout = nullptr;
    QWidget* page = column(parent, appsSpacing, layout);
    TintedLabel* help = wrappingLabel(localised("settings.appsHelp"), page, Tint::secondary);
    help->setObjectName(QStringLiteral("appsHelp"));
    help->setFont(PanelStyle::font(PanelStyle::TextStyle::callout));
    layout->addWidget(help);

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("appList"));
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    appList_ = std::make_unique<ReplaceableSlot>(holderLayout);
    appList_->replace(buildAppList());
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    addButton_ = new QPushButton(localised("settings.addRunning"), page);
    addButton_->setObjectName(QStringLiteral("addRunningButton"));
    addButton_->setFixedWidth(addButtonWidth);
    rebuildAddMenu();
    layout->addWidget(addButton_, 0, Qt::AlignLeft);
    return page;
}

QWidget* SettingsView::buildAppList() {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    const AppAllowlist& allowlist = settings_.allowlist.get();
    for (const AppAllowlist::App& app : allowlist.allApps()) {
        auto* row = new QWidget(list);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(new QLabel(QString::fromStdString(app.name), row));
        auto* bundleID = new TintedLabel(QString::fromStdString(app.bundleID), row);
        bundleID->setTint(Tint::secondary);
        bundleID->setFont(PanelStyle::font(PanelStyle::TextStyle::caption2));
        names->addWidget(bundleID);
        layout->addLayout(names, 1);

        auto* toggle = new QCheckBox(row);
        toggle->setObjectName(QStringLiteral("appSwitch"));
        toggle->setProperty("bundleID", QString::fromStdString(app.bundleID));
        toggle->setAccessibleName(QString::fromStdString(app.name));
        toggle->setChecked(allowlist.isAllowed(app.bundleID, std::nullopt));
        connect(toggle, &QCheckBox::toggled, row, [this, app](bool on) { setAllowed(app, on); });
        layout->addWidget(toggle);
        rows->addWidget(row);
    }
    return list;
}

void SettingsView::rebuildAppsTab() {
    appList_->replace(buildAppList());
    rebuildAddMenu();
}

void SettingsView::rebuildAddMenu() {
    // The old menu may be the one whose item was just chosen: it goes away at the next rebuild.
    retiredMenu_ = std::move(addMenu_);
    addMenu_ = std::make_unique<QMenu>();
    addMenu_->setObjectName(QStringLiteral("addRunningMenu"));
    for (const AppAllowlist::App& app : runningApps(workspace_, settings_.allowlist.get())) {
        QAction* item = addMenu_->addAction(QString::fromStdString(app.name));
        item->setData(QString::fromStdString(app.bundleID));
        connect(item, &QAction::triggered, this, [this, app] { setAllowed(app, true); });
    }
    addButton_->setMenu(addMenu_.get());
}

void SettingsView::setAllowed(const AppAllowlist::App& app, bool allowed) {
    AppAllowlist copy = settings_.allowlist.get();
    copy.setAllowed(app, allowed);
    settings_.allowlist.set(std::move(copy));
}

QWidget* SettingsView::buildPrivacy(QWidget* parent) {
    QVBoxLayout* layout = nullptr;
    QWidget* page = column(parent, privacySpacing, layout);
    TintedLabel* privacy = wrappingLabel(localised("welcome.privacy"), page);
    privacy->setObjectName(QStringLiteral("privacy"));
    layout->addWidget(privacy);
    TintedLabel* why = wrappingLabel(localised("welcome.why"), page, Tint::secondary);
    why->setObjectName(QStringLiteral("why"));
    layout->addWidget(why);

    auto* link = new QLabel(page);
    link->setObjectName(QStringLiteral("privacyLink"));
    link->setTextFormat(Qt::RichText);
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(qt(product::privacyAddress).toHtmlEscaped(),
                           qt(withoutScheme(product::privacyAddress)).toHtmlEscaped()));
    link->setToolTip(qt(product::privacyAddress));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [this](const QString&) {
        if (openAddress_)
            openAddress_(product::privacyAddress);
    });
    layout->addWidget(link, 0, Qt::AlignLeft);

    auto* open = new QPushButton(localised("welcome.openAX"), page);
    open->setObjectName(QStringLiteral("openSettingsButton"));
    connect(open, &QPushButton::clicked, this, [this] {
        if (openAccessibilitySettings_)
            openAccessibilitySettings_();
    });
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

void SettingsView::changeLaunchAtLogin(bool value) {
    launchAtLogin_ = value;
    const bool succeeded = value ? loginItem_.registerItem() : loginItem_.unregisterItem();
    if (!succeeded) {
        // No message: the switch shows what the system really has, and a correction is itself a
        // change (a failed registration turns the switch off, which unregisters).
        const bool actual = loginItem_.isEnabled();
        if (actual != launchAtLogin_)
            changeLaunchAtLogin(actual);
    }
    const QSignalBlocker quiet(launchSwitch_);
    launchSwitch_->setChecked(launchAtLogin_);
}

void SettingsView::testConnection() {
    testResult_.reset();
    showTestResult();
    if (!testConnection_)
        return;
    // Every answer is shown as it comes: the one that arrives last stays.
    testConnection_([view = QPointer<SettingsView>(this)](bool reachable) {
        if (!view)
            return;
        view->testResult_ = reachable;
        view->showTestResult();
    });
}

void SettingsView::showTestResult() {
    testResultLabel_->setVisible(testResult_.has_value());
    if (!testResult_)
        return;
    testResultLabel_->setText(localised(*testResult_ ? "settings.testOK" : "settings.testFail"));
    testResultLabel_->setTint(*testResult_ ? Tint::green : Tint::red);
}

} // namespace clarivo
