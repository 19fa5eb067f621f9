#include "capture/AXProbe.h"

#include "core/FieldPolicy.h"

#include <cstdio>
#include <utility>

namespace clarivo {
namespace {

void writeToStandardError(std::string_view line) {
    std::string bytes(line);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

const char* flag(bool value) {
    return value ? "1" : "0";
}

const char* decisionName(FieldDecision decision) {
    switch (decision) {
    case FieldDecision::read:
        return "read";
    case FieldDecision::secure:
        return "secure";
    case FieldDecision::sensitive:
        return "sensitive";
    case FieldDecision::notEditable:
        break;
    }
    return "notEditable";
}

std::string errorCode(AXError error) {
    return std::to_string(static_cast<int>(error));
}

} // namespace

AXProbe::AXProbe(AccessibilityInterface& ax, Workspace& workspace, MainLoop& loop, Log log)
    : ax_(ax), workspace_(workspace), loop_(loop), read_(ax),
      log_(log ? std::move(log) : Log(writeToStandardError)) {}

std::string AXProbe::describe(const std::optional<AXElement>& element) const {
    if (!element)
        return "nil";
    return read_.role(*element).value_or("?") + "/" +
           read_.attr<std::string>(*element, "AXSubrole").value_or("-");
}

void AXProbe::run(int seconds, std::function<void()> finished) {
    ax_.setMessagingTimeout(ax_.systemWide(), messagingTimeout);
    log_("ax-probe start trusted=" + std::string(flag(ax_.isProcessTrusted())) +
         " seconds=" + std::to_string(seconds));
    sample(1, std::max(seconds, 1), std::move(finished));
}

void AXProbe::sample(int t, int count, std::function<void()> finished) {
    loop_.singleShot(sampleInterval, [this, t, count, finished = std::move(finished)]() mutable {
        log_(sampleLine(t));
        if (t < count) {
            sample(t + 1, count, std::move(finished));
            return;
        }
        log_("ax-probe end");
        if (finished)
            finished();
    });
}

std::string AXProbe::sampleLine(int t) {
    std::string line = "t=" + std::to_string(t);
    std::optional<RunningApplication> front = workspace_.frontmostApplication();
    if (!front || front->processID == workspace_.ownProcessID())
        return line + " front=none";

    AXElement app = ax_.application(front->processID);
    AXReply appReply = ax_.copyAttributeValue(app, "AXFocusedUIElement");
    std::optional<AXElement> appFocus = read_.attr<AXElement>(app, "AXFocusedUIElement");
    AXReply systemReply = ax_.copyAttributeValue(ax_.systemWide(), "AXFocusedUIElement");
    std::optional<AXElement> sameProcess = read_.systemFocused(front->processID);
    AXRead::Resolution resolution = read_.resolve(app, front->processID, std::nullopt, true);

    line += " app=" + front->bundleID.value_or("?");
    line += " appFocusedErr=" + errorCode(appReply.error);
    line += " appFocused=" + describe(appFocus);
    line += " sysErr=" + errorCode(systemReply.error);
    line += " sysSamePid=" + std::string(flag(sameProcess.has_value()));
    line += " sysFocused=" + describe(sameProcess);
    if (appFocus && read_.role(*appFocus) == "AXWebArea")
        line += " webAreaMarkerRange=" +
                std::string(flag(read_.attr<AXValue>(*appFocus, "AXSelectedTextMarkerRange").has_value()));
    line += " resolvedVia=" + resolution.via;
    line += " resolved=" + describe(resolution.element);
    return line + resolvedPart(resolution.element);
}

std::string AXProbe::resolvedPart(const std::optional<AXElement>& element) const {
    if (!element)
        return "";
    FieldInfo info = read_.fieldInfo(*element);
    if (FieldPolicy::decide(info) == FieldDecision::read)
        info.visibleLabel = read_.visibleLabel(*element);
    std::string part = " settable=" + std::string(flag(info.isValueSettable));
    part += " editableRoot=" + std::string(flag(info.isEditableRoot));
    part += " decision=" + std::string(decisionName(FieldPolicy::decide(info)));
    part += " attrs=[";
    std::vector<std::string> names = ax_.attributeNames(*element).value_or(std::vector<std::string>{});
    for (std::size_t index = 0; index < names.size(); ++index)
        part += (index ? "," : "") + names[index];
    return part + "]";
}

} // namespace clarivo
