#pragma once

#include "app/panel/Pasteboard.h"
#include "app/shell/Observable.h"
#include "core/Alternative.h"
#include "core/CorrectResponse.h"
#include "core/Fix.h"
#include "core/MainLoop.h"
#include "core/Tone.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo {

// Everything the suggestion panel shows, and the actions its buttons hand back to the shell.
class PanelModel {
public:
    enum class Chip { idle, busy, good, changed, warn, error };
    enum class Action { allow, openSettings, listen, close, toggleTone };

    static constexpr std::chrono::milliseconds copiedResetDelay{1500};

    PanelModel(MainLoop& loop, Pasteboard& pasteboard);
    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;

    Observable<Chip> chip{Chip::idle};
    Observable<std::string> chipText;
    Observable<std::string> suggestion;
    Observable<std::vector<Fix>> fixes;
    Observable<std::string> explanation;
    Observable<std::vector<Alternative>> alternatives;
    Observable<std::string> message;
    Observable<std::optional<std::string>> allowAppName;
    Observable<bool> showOpenSettings{false};
    Observable<bool> copied{false};
    Observable<bool> speaking{false};
    Observable<Tone> tone{Tone::natural};

    std::function<void()> onAllow;
    std::function<void()> onOpenSettings;
    std::function<void()> onListen;
    std::function<void()> onClose;
    std::function<void()> onToggleTone;

    // A status without a result; the texts arrive localised. Leaves copied, speaking and tone.
    void show(Chip status, const std::string& text, const std::string& statusMessage);
    // A service result; the chip text is looked up in the current interface language.
    void show(const CorrectResponse& result);
    // Puts a non-empty suggestion on the clipboard and flags it as copied for a while.
    void copy();
    // Calls the action's callback; does nothing while it is unset.
    void trigger(Action action) const;

    // One callback for a change of any of the observable properties.
    [[nodiscard]] Subscriptions subscribeToAnyChange(const std::function<void()>& callback);

private:
    MainLoop& loop_;
    Pasteboard& pasteboard_;
    // Lets delayed work find out whether the model still exists.
    std::shared_ptr<PanelModel*> self_ = std::make_shared<PanelModel*>(this);
};

} // namespace clarivo
