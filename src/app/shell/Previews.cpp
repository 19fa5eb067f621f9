#include "app/shell/Previews.h"

#include "app/panel/PanelModel.h"
#include "app/panel/PanelStyle.h"
#include "app/panel/PanelView.h"
#include "app/shell/AppSettings.h"
#include "app/windows/WelcomeView.h"
#include "capture/AccessibilityInterface.h"
#include "core/L10n.h"

#include <QBuffer>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace clarivo {
namespace {

constexpr int padding = 12;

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

// The welcome image shows the window as a first launch sees it: access not granted yet.
class WithoutAccess final : public AccessibilityInterface {
public:
    bool isProcessTrusted() override { return false; }
    void requestTrust() override {}
    AXElement systemWide() override { return AXElement(""); }
    AXElement application(ProcessID) override { return AXElement(""); }
    void setMessagingTimeout(const AXElement&, Seconds) override {}
    AXReply copyAttributeValue(const AXElement&, std::string_view) override {
        return {AXError::apiDisabled, std::nullopt};
    }
    AXReply copyParameterizedAttributeValue(const AXElement&, std::string_view, const AXValue&) override {
        return {AXError::apiDisabled, std::nullopt};
    }
    bool isAttributeSettable(const AXElement&, std::string_view) override { return false; }
    AXError setAttributeValue(const AXElement&, std::string_view, bool) override {
        return AXError::apiDisabled;
    }
    std::optional<ProcessID> processID(const AXElement&) override { return std::nullopt; }
    std::optional<std::vector<std::string>> attributeNames(const AXElement&) override { return std::nullopt; }
};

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
    AppSettings settings(store_, preferredLanguages_);
    L10n::setLanguage(language);
    WithoutAccess accessibility;
    save(std::make_unique<WelcomeView>(settings, loop_, accessibility, nullptr, nullptr, nullptr), "welcome",
         false);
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
