#include "app/panel/PanelController.h"

#include "app/panel/FloatingPanel.h"
#include "app/panel/PanelStyle.h"
#include "app/panel/PanelView.h"

namespace clarivo {
namespace {

// The size a new panel has before it first fits its content.
constexpr int initialHeight = 120;

} // namespace

PanelController::PanelController(KeyValueStore& store, MainLoop& loop, Pasteboard& pasteboard,
                                 std::function<ScreenLayout()> screens)
    : store_(store), loop_(loop), screens_(std::move(screens)), model_(loop, pasteboard) {}

PanelController::~PanelController() = default;

void PanelController::show() {
    if (panel_) {
        panel_->showWithoutActivating();
        return;
    }
    hosting_ = new PanelView(model_);
    panel_ = std::make_unique<FloatingPanel>(hosting_, loop_);
    hosting_->setRoundCorners(panel_->testAttribute(Qt::WA_TranslucentBackground));
    const ScreenLayout layout = screens_();
    panel_->setGeometry(
        QRect(layout.topLeft({0, 0}, initialHeight), QSize(PanelStyle::width, initialHeight)));
    // Every change of the frame is stored, the program's own included. A hidden window reports
    // its changes when it is next shown, so placement below still reads the previous run's origin.
    // The panel belongs to this controller, so the callback cannot outlive it.
    panel_->onFrameChanged = [this] { storeOrigin(); };
    panel_->onPointerInside = [this](bool inside) {
        if (onPointerInside)
            onPointerInside(inside);
    };
    fitToContent();
    place(layout);
    panel_->showWithoutActivating();
}

void PanelController::fitToContent() {
    if (!panel_ || !hosting_)
        return;
    const QRect frame = panel_->geometry();
    panel_->setGeometry(frame.x(), frame.y(), PanelStyle::width, hosting_->fittingHeight());
}

void PanelController::place(const ScreenLayout& layout) {
    std::optional<PanelPlacement::Point> stored;
    if (std::optional<std::string> text = store_.stringValue(originKey))
        stored = PanelPlacement::parse(*text);

    std::vector<PanelPlacement::Rect> frames;
    for (const QRect& available : layout.available)
        frames.push_back(layout.toBottomUp(available));
    std::optional<PanelPlacement::Rect> mainFrame;
    if (layout.mainAvailable)
        mainFrame = layout.toBottomUp(*layout.mainAvailable);

    const QSize size = panel_->size();
    const PanelPlacement::Size panelSize{static_cast<double>(size.width()),
                                         static_cast<double>(size.height())};
    if (std::optional<PanelPlacement::Point> origin =
            PanelPlacement::origin(stored, panelSize, frames, mainFrame))
        panel_->moveTo(layout.topLeft(*origin, size.height()));
}

void PanelController::storeOrigin() {
    const PanelPlacement::Rect frame = screens_().toBottomUp(panel_->geometry());
    store_.setString(originKey, PanelPlacement::format(frame.origin));
}

} // namespace clarivo
