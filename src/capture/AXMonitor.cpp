#include "capture/AXMonitor.h"

#include "core/FieldPolicy.h"
#include "core/FocusResolver.h"
#include "core/TextExtractor.h"

#include <utility>

namespace clarivo {

const std::set<std::string, std::less<>>& AXMonitor::chromium() {
    static const std::set<std::string, std::less<>> identifiers{
        "com.google.Chrome",       "com.microsoft.edgemac",      "com.brave.Browser",
        "com.operasoftware.Opera", "company.thebrowser.Browser", "com.coccoc.Coccoc",
        "com.vivaldi.Vivaldi",
    };
    return identifiers;
}

AXMonitor::AXMonitor(AccessibilityInterface& ax, Workspace& workspace, MainLoop& loop,
                     AccessibilityEvents* events)
    : ax_(ax), workspace_(workspace), loop_(loop), events_(events), read_(ax),
      ownBundleID_(workspace.ownBundleID()) {
    if (ownBundleID_.empty())
        ownBundleID_ = builtInBundleID;
}

AXMonitor::~AXMonitor() {
    timer_.cancel();
    settle_.cancel();
}

std::function<void()> AXMonitor::weakTick() {
    return [weak = weak_from_this()] {
        if (std::shared_ptr<AXMonitor> monitor = weak.lock())
            monitor->tick();
    };
}

void AXMonitor::start() {
    timer_.cancel();
    ax_.setMessagingTimeout(ax_.systemWide(), messagingTimeout);
    timer_ = loop_.repeating(tickInterval, weakTick());
    if (events_)
        events_->onChange([weak = weak_from_this()](const AXChange& change) {
            if (std::shared_ptr<AXMonitor> monitor = weak.lock())
                monitor->changed(change);
        });
}

void AXMonitor::changed(const AXChange& change) {
    announced_ = true;
    if (change.kind == AXChange::Kind::text || change.kind == AXChange::Kind::caret)
        unannouncedPIDs_.erase(change.processID);
    // Typing announces several changes per key: one tick once they have settled.
    settle_.cancel();
    settle_ = loop_.singleShot(settleDelay, weakTick());
}

void AXMonitor::tick() {
    Observation observation = observe(Reading::mayReuse);
    if (last && *last == observation)
        return;
    last = observation;
    if (onObservation)
        onObservation(observation);
}

Observation AXMonitor::observe() {
    return observe(Reading::always);
}

Observation AXMonitor::observe(Reading reading) {
    if (!isEnabled())
        return unread(Observation::paused());
    if (!ax_.isProcessTrusted())
        return unread(Observation::noPermission());
    std::optional<RunningApplication> front = workspace_.frontmostApplication();
    if (!front)
        return unread(Observation::field(FieldDecision::notEditable));
    std::string bundleID = front->bundleID.value_or("");
    if (bundleID == ownBundleID_ || front->processID == workspace_.ownProcessID())
        return unread(Observation::ownApp());
    std::string name = front->localizedName.value_or(bundleID);
    AppAllowlist allowed = allowlist();
    if (!allowed.isAllowed(bundleID, ownBundleID_))
        return unread(Observation::appNotAllowed(name, bundleID));

    Target target{front->processID, std::move(bundleID), std::move(allowed)};
    if (reading == Reading::mayReuse && canReuse(target))
        return lastRead_->observation;
    return read(std::move(target));
}

Observation AXMonitor::unread(Observation observation) {
    lastRead_.reset();
    return observation;
}

bool AXMonitor::canReuse(const Target& target) const {
    // A cleared `last` asks for a report of what is there now.
    return events_ && !announced_ && last && lastRead_ && lastRead_->target == target &&
           !unannouncedPIDs_.contains(target.processID) && loop_.now() - lastRead_->at < refreshInterval;
}

Observation AXMonitor::read(Target target) {
    const bool wasAnnounced = std::exchange(announced_, false);
    Observation observation = readField(target.processID, target.bundleID);
    if (events_ && !wasAnnounced && lastRead_ && lastRead_->target == target &&
        lastRead_->observation != observation)
        unannouncedPIDs_.insert(target.processID);
    lastRead_ = Read{std::move(target), observation, loop_.now()};
    return observation;
}

Observation AXMonitor::readField(ProcessID processID, const std::string& bundleID) {
    AXElement app = ax_.application(processID);
    ax_.setMessagingTimeout(app, messagingTimeout);
    enableWebAccessibility(app, processID, bundleID);
    std::optional<AXElement> field = focusedField(app, processID);
    if (!field)
        return Observation::field(FieldDecision::notEditable);
    FieldDecision decision = FieldPolicy::decide(describe(*field));
    if (decision != FieldDecision::read)
        return Observation::field(decision);
    return readText(*field);
}

FieldInfo AXMonitor::describe(const AXElement& field) {
    FieldInfo info = read_.fieldInfo(field);
    // The visible label can only refuse a field, so it is looked for only where the rest allows it.
    if (FieldPolicy::decide(info) != FieldDecision::read)
        return info;
    if (!inferredLabel_ || !(inferredLabel_->field == field))
        inferredLabel_ = InferredLabel{field, read_.visibleLabel(field)};
    info.visibleLabel = inferredLabel_->text;
    return info;
}

Observation AXMonitor::readText(const AXElement& field) {
    std::optional<std::string> value = read_.attr<std::string>(field, "AXValue");
    if ((!value || value->empty()) && !FocusResolver::isTextRole(read_.role(field)))
        value = read_.allText(field);
    std::optional<std::string> selected = read_.attr<std::string>(field, "AXSelectedText");
    std::optional<std::int64_t> caret;
    if (std::optional<AXRange> range = read_.attr<AXRange>(field, "AXSelectedTextRange"))
        caret = range->location + range->length;
    return Observation::text(TextExtractor::extract(value, selected, caret, maxChars));
}

void AXMonitor::enableWebAccessibility(const AXElement& app, ProcessID processID,
                                       const std::string& bundleID) {
    if (!enhancedPIDs_.insert(processID).second)
        return;
    if (bundleID == "com.apple.Safari")
        return;
    ax_.setAttributeValue(app, "AXManualAccessibility", true);
    if (chromium().contains(bundleID))
        ax_.setAttributeValue(app, "AXEnhancedUserInterface", true);
}

std::optional<AXElement> AXMonitor::focusedField(const AXElement& app, ProcessID processID) {
    std::optional<AXElement> remembered;
    if (cachedField_ && cachedField_->processID == processID)
        remembered = cachedField_->element;
    MainLoop::Clock::time_point now = loop_.now();
    bool allowSearch =
        !lastSearch_ || lastSearch_->processID != processID || now - lastSearch_->at > searchInterval;

    AXRead::Resolution resolution = read_.resolve(app, processID, remembered, allowSearch);
    if (resolution.searched)
        lastSearch_ = Search{processID, now};
    if (resolution.element && (FocusResolver::isTextRole(read_.role(*resolution.element)) ||
                               read_.isEditableRoot(*resolution.element))) {
        cachedField_ = CachedField{processID, *resolution.element};
        return resolution.element;
    }
    cachedField_.reset();
    return resolution.element;
}

} // namespace clarivo
