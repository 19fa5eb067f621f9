#include "app/panel/PanelModel.h"

#include "core/L10n.h"

namespace clarivo {
namespace {

struct ResultChip {
    PanelModel::Chip chip;
    const char* textKey;
};

ResultChip chipFor(ResultStatus status) {
    switch (status) {
    case ResultStatus::corrected:
        return {PanelModel::Chip::changed, "status.corrected"};
    case ResultStatus::translated:
        return {PanelModel::Chip::changed, "status.translated"};
    case ResultStatus::unchanged:
        return {PanelModel::Chip::good, "status.unchanged"};
    case ResultStatus::unclear:
        return {PanelModel::Chip::warn, "status.unclear"};
    }
    return {PanelModel::Chip::warn, "status.unclear"};
}

} // namespace

PanelModel::PanelModel(MainLoop& loop, Pasteboard& pasteboard) : loop_(loop), pasteboard_(pasteboard) {}

void PanelModel::show(Chip status, const std::string& text, const std::string& statusMessage) {
    chip.set(status);
    chipText.set(text);
    message.set(statusMessage);
    suggestion.set({});
    fixes.set({});
    explanation.set({});
    alternatives.set({});
    allowAppName.set(std::nullopt);
    showOpenSettings.set(false);
}

void PanelModel::show(const CorrectResponse& result) {
    allowAppName.set(std::nullopt);
    showOpenSettings.set(false);
    message.set({});
    const ResultChip shown = chipFor(result.status);
    chip.set(shown.chip);
    chipText.set(L10n::t(shown.textKey));
    suggestion.set(result.suggestion);
    fixes.set(result.fixes);
    explanation.set(result.explanation);
    alternatives.set(result.alternatives);
    copied.set(false);
}

void PanelModel::copy() {
    if (suggestion.get().empty())
        return;
    pasteboard_.setString(suggestion.get());
    copied.set(true);
    // Every copy has its own reset; a later copy does not cancel an earlier one.
    loop_.singleShot(copiedResetDelay, [weak = std::weak_ptr<PanelModel*>(self_)] {
        if (auto alive = weak.lock())
            (*alive)->copied.set(false);
    });
}

void PanelModel::trigger(Action action) const {
    const std::function<void()>* callback = nullptr;
    switch (action) {
    case Action::allow:
        callback = &onAllow;
        break;
    case Action::openSettings:
        callback = &onOpenSettings;
        break;
    case Action::listen:
        callback = &onListen;
        break;
    case Action::close:
        callback = &onClose;
        break;
    case Action::toggleTone:
        callback = &onToggleTone;
        break;
    }
    if (callback && *callback)
        (*callback)();
}

Subscriptions PanelModel::subscribeToAnyChange(const std::function<void()>& callback) {
    Subscriptions subscriptions;
    auto add = [&](auto& property) {
        subscriptions.push_back(property.subscribeToChanges([callback](const auto&) { callback(); }));
    };
    add(chip);
    add(chipText);
    add(suggestion);
    add(fixes);
    add(explanation);
    add(alternatives);
    add(message);
    add(allowAppName);
    add(showOpenSettings);
    add(copied);
    add(speaking);
    add(tone);
    return subscriptions;
}

} // namespace clarivo
