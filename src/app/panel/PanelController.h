#pragma once

#include "app/panel/PanelModel.h"
#include "app/panel/ScreenLayout.h"
#include "core/KeyValueStore.h"

#include <functional>
#include <memory>

namespace clarivo {

class FloatingPanel;
class PanelView;

// Owns the panel's model and, from the first `show`, its window; places the window once per
// run and remembers where it is under "panelOrigin".
class PanelController {
public:
    static constexpr const char* originKey = "panelOrigin";

    PanelController(KeyValueStore& store, MainLoop& loop, Pasteboard& pasteboard,
                    std::function<ScreenLayout()> screens = &ScreenLayout::current);
    ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // Whether the pointer is over the panel, told on every change.
    std::function<void(bool)> onPointerInside;

    PanelModel& model() { return model_; }
    // None until the first `show`. Hide it with `hide()`; ask `isVisible()`.
    FloatingPanel* panel() const { return panel_.get(); }
    PanelView* hosting() const { return hosting_; }

    // Creates, fits and places the panel on the first call; afterwards only brings it to the front.
    void show();
    // Resizes the panel to its content, keeping the top edge where it is.
    void fitToContent();

private:
    void place(const ScreenLayout& layout);
    void storeOrigin();

    KeyValueStore& store_;
    MainLoop& loop_;
    std::function<ScreenLayout()> screens_;
    PanelModel model_;
    std::unique_ptr<FloatingPanel> panel_;
    PanelView* hosting_ = nullptr;
};

} // namespace clarivo
