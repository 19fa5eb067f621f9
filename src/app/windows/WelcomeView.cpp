#include "app/windows/WelcomeView.h"

#include "app/windows/Localised.h"

#include "app/panel/PanelStyle.h"
#include "core/L10n.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace clarivo {
namespace {

constexpr int inset = 20;
constexpr int rowSpacing = 12;
constexpr int headSpacing = 10;
constexpr int iconSize = 48;
constexpr int boxSpacing = 8;
constexpr int boxInset = 4;
constexpr int pickerWidth = 300;
constexpr int titlePixelSize = 17;

// A group box with a bold title whose content keeps the regular weight.
QGroupBox* groupBox(const char* titleKey, const char* name, QWidget* parent, QWidget*& inside) {
    auto* box = new QGroupBox(localised(titleKey), parent);
    box->setObjectName(QLatin1String(name));
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    inside = new QWidget(box);
    QFont regular = bold;
    regular.setBold(false);
    inside->setFont(regular);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inside);
    return box;
}

} // namespace

WelcomeView::WelcomeView(AppSettings& settings, MainLoop& loop, AccessibilityInterface& accessibility,
                         std::function<void()> openAccessibilitySettings, std::function<void()> onAgree,
                         std::function<void()> onLater, QWidget* parent)
    : QWidget(parent), settings_(settings), loop_(loop), accessibility_(accessibility),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)), onAgree_(std::move(onAgree)),
      onLater_(std::move(onLater)), trusted_(accessibility.isProcessTrusted()),
      content_(new QVBoxLayout(this)) {
    setFixedWidth(contentWidth);
    layout()->setContentsMargins(0, 0, 0, 0);
    content_.replace(buildContent());
    // The settings apply the new interface language before later subscribers hear of it.
    languageChanges_ = settings_.uiLanguage.subscribeToChanges(
        [this](const std::string&) { content_.replace(buildContent()); });
}

WelcomeView::~WelcomeView() {
    stopPolling();
}

QWidget* WelcomeView::buildContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(rowSpacing);
    column->addWidget(buildHead(content));
    TintedLabel* body = wrappingLabel(localised("welcome.body"), content);
    body->setObjectName(QStringLiteral("body"));
    column->addWidget(body);
    column->addWidget(buildWhyBox(content));
    column->addWidget(buildPrivacyBox(content));
    column->addWidget(buildLanguagePicker(content), 0, Qt::AlignLeft);
    column->addWidget(buildButtons(content));
    showAccessStatus();
    return content;
}

QWidget* WelcomeView::buildHead(QWidget* parent) const {
    auto* head = new QWidget(parent);
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headSpacing);

    auto* icon = new QLabel(head);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(applicationIcon(iconSize));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new TintedLabel(localised("welcome.title"), head);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(titlePixelSize);
    titleFont.setBold(true);
    title->setFont(titleFont);
    texts->addWidget(title);
    TintedLabel* tagline = wrappingLabel(localised("app.tagline"), head, Tint::secondary);
    tagline->setObjectName(QStringLiteral("tagline"));
    texts->addWidget(tagline);
    row->addLayout(texts, 1);
    return head;
}

QWidget* WelcomeView::buildWhyBox(QWidget* parent) {
    QWidget* inside = nullptr;
    QGroupBox* box = groupBox("welcome.whyTitle", "whyBox", parent, inside);
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(boxInset, boxInset, boxInset, boxInset);
    column->setSpacing(boxSpacing);
    TintedLabel* why = wrappingLabel(localised("welcome.why"), inside);
    why->setObjectName(QStringLiteral("why"));
    column->addWidget(why);

    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(localised("welcome.openAX"), inside);
    open->setObjectName(QStringLiteral("openSettingsButton"));
    // The window only changes at the next poll, like any other change of access.
    connect(open, &QPushButton::clicked, this, [this] {
        accessibility_.requestTrust();
        if (openAccessibilitySettings_)
            openAccessibilitySettings_();
    });
    row->addWidget(open, 0, Qt::AlignVCenter);
    accessStatus_ = wrappingLabel(QString(), inside);
    accessStatus_->setObjectName(QStringLiteral("accessStatus"));
    accessStatus_->setFont(PanelStyle::font(PanelStyle::TextStyle::caption));
    row->addWidget(accessStatus_, 1, Qt::AlignVCenter);
    column->addLayout(row);
    return box;
}

QWidget* WelcomeView::buildPrivacyBox(QWidget* parent) const {
    QWidget* inside = nullptr;
    QGroupBox* box = groupBox("welcome.privacyTitle", "privacyBox", parent, inside);
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(boxInset, boxInset, boxInset, boxInset);
    TintedLabel* privacy = wrappingLabel(localised("welcome.privacy"), inside);
    privacy->setObjectName(QStringLiteral("privacy"));
    column->addWidget(privacy);
    return box;
}

QWidget* WelcomeView::buildLanguagePicker(QWidget* parent) {
    auto* labelled = new QWidget(parent);
    labelled->setFixedWidth(pickerWidth);
    auto* row = new QHBoxLayout(labelled);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(localised("settings.uiLanguage"), labelled));
    QComboBox* picker = interfaceLanguagePicker(settings_.uiLanguage, labelled);
    picker->setObjectName(QStringLiteral("languagePicker"));
    row->addWidget(picker, 1);
    return labelled;
}

QWidget* WelcomeView::buildButtons(QWidget* parent) {
    auto* buttons = new QWidget(parent);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* later = new QPushButton(localised("welcome.later"), buttons);
    later->setObjectName(QStringLiteral("laterButton"));
    connect(later, &QPushButton::clicked, this, [this] {
        if (onLater_)
            onLater_();
    });
    row->addWidget(later);
    agreeButton_ = new QPushButton(localised("welcome.agree"), buttons);
    agreeButton_->setObjectName(QStringLiteral("agreeButton"));
    agreeButton_->setDefault(true);
    connect(agreeButton_, &QPushButton::clicked, this, [this] {
        if (onAgree_)
            onAgree_();
    });
    row->addWidget(agreeButton_);
    return buttons;
}

void WelcomeView::showAccessStatus() {
    accessStatus_->setText(localised(trusted_ ? "welcome.axGranted" : "welcome.axMissing"));
    accessStatus_->setTint(trusted_ ? Tint::green : Tint::secondary);
}

void WelcomeView::poll() {
    trusted_ = accessibility_.isProcessTrusted();
    showAccessStatus();
}

void WelcomeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (polling_)
        return;
    polling_ = true;
    timer_ = loop_.repeating(pollInterval, [this] { poll(); });
}

void WelcomeView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopPolling();
}

void WelcomeView::stopPolling() {
    timer_.cancel();
    polling_ = false;
}

void WelcomeView::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (returnKey && modifiers == Qt::NoModifier) {
        agreeButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace clarivo
