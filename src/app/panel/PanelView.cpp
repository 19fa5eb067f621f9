#include "app/panel/PanelView.h"

#include "app/windows/Localised.h"

#include "app/panel/PanelStyle.h"
#include "app/panel/PanelWidgets.h"
#include "core/L10n.h"
#include "core/Product.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace clarivo {
namespace {

using PanelStyle::TextStyle;

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A push button shows "&" as a mnemonic; names such as "AT&T" must stay as they are.
QString literalButtonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString span(const QString& text, const QColor& colour, const char* extraStyle = "") {
    return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
        .arg(colour.name(), QLatin1String(extraStyle), text.toHtmlEscaped());
}

QString fixRow(const Fix& fix, const PanelStyle::Colours& colours) {
    QString html = QStringLiteral("<p style=\"white-space:pre-wrap; margin:0\">");
    html += span(qt(fix.from), colours.secondary, "text-decoration:line-through;");
    html += span(QStringLiteral(" → "), colours.primary);
    html += span(fix.to.empty() ? QStringLiteral("∅") : qt(fix.to), colours.accent, "font-weight:bold;");
    if (!fix.why.empty())
        html += span(QStringLiteral(" · ") + qt(fix.why), colours.secondary);
    return html + QStringLiteral("</p>");
}

QString alternativeRow(const Alternative& alternative) {
    QString text = localised("panel.alsoMeans") + QLatin1Char(' ') + qt(alternative.text);
    if (alternative.note)
        text += QStringLiteral(" · ") + qt(*alternative.note);
    return text;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QPushButton* smallButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(PanelStyle::font(TextStyle::control));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

PanelView::PanelView(PanelModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedWidth(PanelStyle::width);
    column_ = new QVBoxLayout(this);
    column_->setSpacing(PanelStyle::rowSpacing);
    column_->setContentsMargins(PanelStyle::inset, PanelStyle::inset, PanelStyle::inset, PanelStyle::inset);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    buildHead();
    buildRows();
    applyColours();
    subscriptions_ = model_.subscribeToAnyChange([this] { redraw(); });
    redraw();
}

PanelView::~PanelView() = default;

void PanelView::buildHead() {
    auto* head = new QHBoxLayout;
    head->setSpacing(PanelStyle::headSpacing);
    auto* chip = new QHBoxLayout;
    chip->setSpacing(PanelStyle::chipSpacing);
    chipDot_ = new ChipDot(this);
    chipDot_->setObjectName(QStringLiteral("chipDot"));
    chipText_ = new QLabel(this);
    chipText_->setObjectName(QStringLiteral("chipText"));
    chipText_->setTextFormat(Qt::PlainText);
    chipText_->setWordWrap(true);
    chipText_->setFont(PanelStyle::font(TextStyle::caption, true));
    chip->addWidget(chipDot_, 0, Qt::AlignVCenter);
    chip->addWidget(chipText_, 1, Qt::AlignVCenter);
    head->addLayout(chip, 1);
    head->addSpacing(PanelStyle::minimumHeadGap);

    toneButton_ = new PlainButton(PlainButton::Look::capsule, this);
    toneButton_->setObjectName(QStringLiteral("toneButton"));
    connect(toneButton_, &QAbstractButton::clicked, this,
            [this] { model_.trigger(PanelModel::Action::toggleTone); });
    closeButton_ = new PlainButton(PlainButton::Look::cross, this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton_, &QAbstractButton::clicked, this,
            [this] { model_.trigger(PanelModel::Action::close); });
    head->addWidget(toneButton_, 0, Qt::AlignVCenter);
    head->addWidget(closeButton_, 0, Qt::AlignVCenter);
    column_->addLayout(head);
}

QLabel* PanelView::addLabel(const char* name, int row) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(PanelStyle::font(TextStyle::caption));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column_->insertWidget(row, label);
    return label;
}

void PanelView::buildRows() {
    suggestion_ = addLabel("suggestion", column_->count());
    suggestion_->setFont(PanelStyle::font(TextStyle::suggestion));
    suggestion_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    suggestion_->setCursor(Qt::IBeamCursor);
    explanation_ = addLabel("explanation", column_->count());

    buttonRow_ = new QWidget(this);
    buttonRow_->setObjectName(QStringLiteral("buttonRow"));
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(PanelStyle::buttonSpacing);
    copyButton_ = smallButton("copyButton", buttonRow_);
    connect(copyButton_, &QPushButton::clicked, this, [this] { model_.copy(); });
    listenButton_ = smallButton("listenButton", buttonRow_);
    connect(listenButton_, &QPushButton::clicked, this,
            [this] { model_.trigger(PanelModel::Action::listen); });
    buttons->addWidget(copyButton_, 0, Qt::AlignVCenter);
    buttons->addWidget(listenButton_, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    column_->addWidget(buttonRow_);

    message_ = addLabel("message", column_->count());
    message_->setFont(PanelStyle::font(TextStyle::callout));

    allowButton_ = smallButton("allowButton", this);
    connect(allowButton_, &QPushButton::clicked, this, [this] { model_.trigger(PanelModel::Action::allow); });
    column_->addWidget(allowButton_, 0, Qt::AlignLeft);
    openSettingsButton_ = smallButton("openSettingsButton", this);
    connect(openSettingsButton_, &QPushButton::clicked, this,
            [this] { model_.trigger(PanelModel::Action::openSettings); });
    column_->addWidget(openSettingsButton_, 0, Qt::AlignLeft);
}

int PanelView::fittingHeight() const {
    ensurePolished();
    return column_->totalHeightForWidth(PanelStyle::width);
}

void PanelView::redraw() {
    const bool hasSuggestion = !model_.suggestion.get().empty();
    redrawHead();
    redrawResult(hasSuggestion);
    redrawOffers();
    message_->setText(qt(model_.message.get()));
    message_->setVisible(!hasSuggestion && !model_.message.get().empty());
    update();
}

void PanelView::redrawHead() {
    const PanelStyle::Colours colours = PanelStyle::colours(palette());
    chipDot_->setColour(PanelStyle::chipColour(model_.chip.get(), colours));
    const std::string& chipText = model_.chipText.get();
    chipText_->setText(qt(chipText.empty() ? product::name : std::string_view(chipText)));
    toneButton_->setText(
        localised(model_.tone.get() == Tone::professional ? "tone.professional" : "tone.natural"));
    toneButton_->setToolTip(localised("menu.tone"));
    toneButton_->updateGeometry();
    closeButton_->setToolTip(localised("panel.close"));
}

void PanelView::redrawResult(bool shown) {
    const PanelStyle::Colours colours = PanelStyle::colours(palette());
    suggestion_->setText(qt(model_.suggestion.get()));
    suggestion_->setVisible(shown);

    std::vector<QString> fixTexts;
    for (const Fix& fix : model_.fixes.get())
        fixTexts.push_back(fixRow(fix, colours));
    fillRows(fixRows_, "fix", suggestion_, fixTexts, shown);
    for (QLabel* row : fixRows_)
        row->setTextFormat(Qt::RichText);

    explanation_->setText(qt(model_.explanation.get()));
    explanation_->setVisible(shown && !model_.explanation.get().empty());

    std::vector<QString> alternativeTexts;
    for (const Alternative& alternative : model_.alternatives.get())
        alternativeTexts.push_back(alternativeRow(alternative));
    fillRows(alternativeRows_, "alternative", explanation_, alternativeTexts, shown);

    copyButton_->setText(literalButtonText(localised(model_.copied.get() ? "panel.copied" : "panel.copy")));
    listenButton_->setText(
        literalButtonText(localised(model_.speaking.get() ? "panel.stop" : "panel.listen")));
    buttonRow_->setVisible(shown);
}

void PanelView::redrawOffers() {
    const std::optional<std::string>& appName = model_.allowAppName.get();
    if (appName)
        allowButton_->setText(literalButtonText(qt(L10n::t("menu.allowApp", std::string_view(*appName)))));
    allowButton_->setVisible(appName.has_value());
    openSettingsButton_->setText(literalButtonText(localised("panel.openSettings")));
    openSettingsButton_->setVisible(model_.showOpenSettings.get());
}

void PanelView::fillRows(std::vector<QLabel*>& labels, const char* name, const QWidget* anchor,
                         const std::vector<QString>& texts, bool shown) {
    while (labels.size() < texts.size()) {
        const QWidget* previous = labels.empty() ? anchor : labels.back();
        labels.push_back(addLabel(name, column_->indexOf(previous) + 1));
        setTextColour(labels.back(), PanelStyle::colours(palette()).secondary);
    }
    for (std::size_t index = 0; index < labels.size(); ++index) {
        const bool used = index < texts.size();
        labels[index]->setText(used ? texts[index] : QString());
        labels[index]->setVisible(shown && used);
    }
}

void PanelView::paintEvent(QPaintEvent*) {
    const PanelStyle::Colours colours = PanelStyle::colours(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = roundCorners_ ? PanelStyle::cornerRadius : 0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(outline, colours.background);
    QColor stroke = colours.primary;
    stroke.setAlphaF(static_cast<float>(PanelStyle::outlineOpacity));
    painter.strokePath(outline, QPen(stroke, 1.0));
}

void PanelView::setRoundCorners(bool round) {
    roundCorners_ = round;
    update();
}

void PanelView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        redraw();
    }
}

void PanelView::applyColours() {
    const PanelStyle::Colours colours = PanelStyle::colours(palette());
    setTextColour(chipText_, colours.primary);
    setTextColour(suggestion_, colours.primary);
    for (QLabel* label : {explanation_, message_})
        setTextColour(label, colours.secondary);
    for (const auto* rows : {&fixRows_, &alternativeRows_})
        for (QLabel* label : *rows)
            setTextColour(label, colours.secondary);
}

} // namespace clarivo
