#include "e2e/support/TestWindow.h"

#include <map>

namespace clarivo::e2e {

namespace {

// The label each window gives its fields: their accessible names.
std::string labelOf(const std::string& field) {
    static const std::map<std::string, std::string> labels{
        {"entry", "Name"},       {"placeholder", "Message"}, {"password", "Password"}, {"text", "Notes"},
        {"card", "Card number"}, {"button", "Send"},         {"masked", "Short code"},
    };
    auto found = labels.find(field);
    return found == labels.end() ? field : found->second;
}

} // namespace

std::string TestWindow::start(const Target& target, Desktop& desktop) {
    desktop_ = &desktop;
    std::string error;
    process_ = TargetProcess::start({target.program, target.identifier}, error);
    if (!process_)
        return error;
    if (process_->readLine(20s) != "ready")
        return target.program + " did not show its window";
    if (!desktop.waitForFrontmost(process_->processID()))
        return target.program + " never came to the front";
    return {};
}

bool TestWindow::focus(const std::string& field) {
    if (!process_->send("focus " + field) || process_->readLine(10s) != "ok")
        return false;
    // A field without a linked label is known by its description, which holds its name.
    AXValue label{labelOf(field)};
    return desktop_->waitUntil([&] {
        std::optional<AXElement> focused = desktop_->focusedElement(processID());
        return focused &&
               (desktop_->ax.copyAttributeValue(*focused, "AXTitle").value == label ||
                desktop_->ax.copyAttributeValue(*focused, "AXDescription").value == AXValue(field));
    });
}

} // namespace clarivo::e2e
