#include "app/Previews.h"

#include "app/AppSettings.h"
#include "app/PanelModel.h"
#include "app/PanelStyle.h"
#include "app/PanelView.h"
#include "core/L10n.h"

#include <QBuffer>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace clarivo {
namespace {

constexpr int padding = 12;

QString localised(const char* key) {
    return QString::fromStdString(L10n::t(key));
}

CorrectResponse correctedSample(bool vi) {
    CorrectResponse response;
    response.status = ResultStatus::corrected;
    response.suggestion = "Yesterday I went to school and bought two books.";
    response.explanation = vi ? "Dùng thì quá khứ cho hành động đã xảy ra hôm qua."
                              : "Use the past tense for something that happened yesterday.";
    response.fixes = {
        {"go", "went", vi ? "thì quá khứ" : "past tense"},
        {"buyed", "bought", vi ? "động từ bất quy tắc" : "irregular verb"},
        {"two book", "two books", vi ? "danh từ số nhiều" : "plural noun"},
    };
    return response;
}

CorrectResponse sample(ResultStatus status, std::string suggestion) {
    CorrectResponse response;
    response.status = status;
    response.suggestion = std::move(suggestion);
    return response;
}

QLabel* wrappingLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Bold, at the given size or at the default one.
QLabel* boldLabel(const QString& text, QWidget* parent, int pixelSize = 0) {
    QLabel* label = wrappingLabel(text, parent);
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QWidget* group(const char* titleKey, const char* textKey, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(boldLabel(localised(titleKey), box));
    auto* frame = new QFrame(box);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(4, 4, 4, 4);
    inside->addWidget(wrappingLabel(localised(textKey), frame));
    column->addWidget(frame);
    return box;
}

// A plain rendering of the welcome window's texts, until the window itself exists.
std::unique_ptr<QWidget> welcomeContent(const AppSettings& settings) {
    auto view = std::make_unique<QWidget>();
    view->setFixedWidth(560);
    view->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(boldLabel(localised("welcome.title"), view.get(), 17));
    QLabel* tagline = wrappingLabel(localised("app.tagline"), view.get());
    tagline->setPalette(PanelStyle::palette(false));
    tagline->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(tagline);
    column->addWidget(wrappingLabel(localised("welcome.body"), view.get()));
    column->addWidget(group("welcome.whyTitle", "welcome.why", view.get()));
    column->addWidget(group("welcome.privacyTitle", "welcome.privacy", view.get()));

    auto* picker = new QComboBox(view.get());
    picker->addItems(
        {localised("settings.uiSystem"), QStringLiteral("English"), QStringLiteral("Tiếng Việt")});
    const std::string& uiLanguage = settings.uiLanguage.get();
    picker->setCurrentIndex(uiLanguage == "en" ? 1 : uiLanguage == "vi" ? 2 : 0);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(new QLabel(localised("settings.uiLanguage"), view.get()));
    pickerRow->addWidget(picker);
    pickerRow->addStretch(1);
    column->addLayout(pickerRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(localised("welcome.later"), view.get()));
    auto* agree = new QPushButton(localised("welcome.agree"), view.get());
    agree->setDefault(true);
    buttons->addWidget(agree);
    column->addLayout(buttons);
    return view;
}

} // namespace

Previews::Previews(KeyValueStore& store, std::vector<std::string> preferredLanguages, std::ostream& out)
    : store_(store), preferredLanguages_(std::move(preferredLanguages)), out_(out) {}

void Previews::render(std::string_view to, std::string_view language) {
    L10n::setLanguage(language);
    const bool vi = language == "vi";
    directory_ = std::string(to);
    language_ = std::string(language);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(directory_), ignored);

    PanelModel corrected(loop_, clipboard_);
    corrected.show(correctedSample(vi));
    save(std::make_unique<PanelView>(corrected), "panel-corrected", false);
    save(std::make_unique<PanelView>(corrected), "panel-corrected-dark", true);

    PanelModel translated(loop_, clipboard_);
    translated.show(sample(ResultStatus::translated, "Could you send me the report by Friday?"));
    translated.tone.set(Tone::professional);
    save(std::make_unique<PanelView>(translated), "panel-translated", false);

    PanelModel unchanged(loop_, clipboard_);
    unchanged.show(sample(ResultStatus::unchanged, "See you tomorrow morning."));
    save(std::make_unique<PanelView>(unchanged), "panel-unchanged", false);

    PanelModel permission(loop_, clipboard_);
    permission.show(PanelModel::Chip::warn, L10n::t("status.noPermission"), L10n::t("panel.noPermission"));
    permission.showOpenSettings.set(true);
    save(std::make_unique<PanelView>(permission), "panel-permission", false);

    // The settings reset the interface language from the stored one; the previews keep theirs.
    const AppSettings settings(store_, preferredLanguages_);
    L10n::setLanguage(language);
    save(welcomeContent(settings), "welcome", false);
}

void Previews::save(std::unique_ptr<QWidget> view, std::string_view name, bool dark) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    QPalette backdrop = PanelStyle::palette(dark);
    backdrop.setColor(QPalette::Window,
                      QColor::fromRgbF(dark ? 0.12f : 0.93f, dark ? 0.12f : 0.93f, dark ? 0.12f : 0.93f));
    window.setPalette(backdrop);
    window.setAutoFillBackground(true);
    view->setPalette(PanelStyle::palette(dark));

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(padding, padding, padding, padding);
    // The window takes the content's height for its width, not the taller layout minimum.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(view.release());
    window.ensurePolished();
    const int width = layout->totalMinimumSize().width();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    window.resize(width, height);
    window.show();
    layout->activate();

    const QPixmap image = window.grab();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return;

    const std::string fileName = std::string(name) + "-" + language_ + ".png";
    std::ofstream file(std::filesystem::path(directory_) / fileName, std::ios::binary | std::ios::trunc);
    file.write(png.constData(), png.size());
    out_ << "rendered " << fileName << '\n' << std::flush;
}

} // namespace clarivo
