#include "app/windows/WindowWidgets.h"

#include "app/panel/PanelStyle.h"
#include "core/L10n.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QPainter>

namespace clarivo {
namespace {

QColor colourOf(Tint tint, const PanelStyle::Colours& colours) {
    switch (tint) {
    case Tint::primary:
        return colours.primary;
    case Tint::secondary:
        return colours.secondary;
    case Tint::green:
        return colours.green;
    case Tint::red:
        return colours.red;
    }
    return colours.primary;
}

struct LanguageChoice {
    const char* value;
    // Shown as written, or translated when this is a message key.
    const char* label;
    bool translated;
};
constexpr LanguageChoice languageChoices[] = {
    {"system", "settings.uiSystem", true},
    {"en", "English", false},
    {"vi", "Tiếng Việt", false},
};

} // namespace

TintedLabel::TintedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void TintedLabel::setTint(Tint tint) {
    tint_ = tint;
    applyTint();
}

void TintedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTint();
}

void TintedLabel::applyTint() {
    if (applying_)
        return;
    applying_ = true;
    // Derived from the inherited palette, never from the tint already applied; only the text role
    // is set, so the others keep following the parent.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette own;
    own.setColor(QPalette::WindowText, colourOf(tint_, PanelStyle::colours(inherited)));
    setPalette(own);
    applying_ = false;
}

TintedLabel* wrappingLabel(const QString& text, QWidget* parent, Tint tint) {
    auto* label = new TintedLabel(text, parent);
    label->setWordWrap(true);
    label->setTint(tint);
    return label;
}

QComboBox* interfaceLanguagePicker(Observable<std::string>& uiLanguage, QWidget* parent) {
    auto* picker = new QComboBox(parent);
    for (const LanguageChoice& choice : languageChoices)
        picker->addItem(QString::fromStdString(choice.translated ? L10n::t(choice.label) : choice.label),
                        QString::fromUtf8(choice.value));
    picker->setCurrentIndex(picker->findData(QString::fromStdString(uiLanguage.get())));
    QObject::connect(picker, &QComboBox::currentIndexChanged, picker, [picker, &uiLanguage](int index) {
        if (index >= 0)
            uiLanguage.set(picker->itemData(index).toString().toStdString());
    });
    return picker;
}

QPixmap applicationIcon(int size) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(size, size);
    QPixmap placeholder(size, size);
    placeholder.fill(Qt::transparent);
    QPainter painter(&placeholder);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelStyle::changedTeal());
    const qreal radius = size * 0.22;
    painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);
    QFont font = QApplication::font();
    font.setPixelSize(size * 2 / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("C"));
    return placeholder;
}

void ReplaceableSlot::replace(QWidget* fresh) {
    if (current_) {
        const int index = layout_->indexOf(current_);
        layout_->removeWidget(current_);
        current_->hide();
        current_->setParent(nullptr);
        retired_.reset(current_);
        layout_->insertWidget(index, fresh);
    } else {
        layout_->addWidget(fresh);
    }
    current_ = fresh;
    // A widget added to a shown layout would otherwise appear only on a later turn of the loop.
    fresh->show();
}

} // namespace clarivo
