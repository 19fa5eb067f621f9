#pragma once

#include "capture/AXRead.h"
#include "capture/AccessibilityEvents.h"
#include "capture/Observation.h"
#include "capture/Workspace.h"
#include "core/AppAllowlist.h"
#include "core/MainLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace clarivo {

// Looks at the frontmost application every 0.3 s, and once more shortly after the last of a burst
// of announced changes; applies the privacy gates in order, reads the focused text box and reports
// the observation when it changed. A tick with nothing announced since the last read, on the same
// application, reuses that read: a full read comes at least every 3 s, and on every tick for an
// application seen changing unannounced. Create it with make_shared: the timers hold it weakly.
class AXMonitor : public std::enable_shared_from_this<AXMonitor> {
public:
    static constexpr MainLoop::Duration tickInterval = std::chrono::milliseconds(300);
    static constexpr MainLoop::Duration settleDelay = std::chrono::milliseconds(10);
    static constexpr MainLoop::Duration refreshInterval = std::chrono::seconds(3);
    static constexpr MainLoop::Duration searchInterval = std::chrono::milliseconds(1500);
    static constexpr AccessibilityInterface::Seconds messagingTimeout{0.25};
    static constexpr std::size_t maxChars = 1000;
    // Used when the workspace reports no identifier of our own.
    static constexpr std::string_view builtInBundleID = "app.clarivo.Clarivo";

    // Browsers built on Chromium, which also need the enhanced-interface switch.
    static const std::set<std::string, std::less<>>& chromium();

    // Without `events` every tick reads the field.
    AXMonitor(AccessibilityInterface& ax, Workspace& workspace, MainLoop& loop,
              AccessibilityEvents* events = nullptr);
    ~AXMonitor();
    AXMonitor(const AXMonitor&) = delete;
    AXMonitor& operator=(const AXMonitor&) = delete;

    std::function<void(const Observation&)> onObservation;
    std::function<bool()> isEnabled = [] { return false; };
    std::function<AppAllowlist()> allowlist = [] { return AppAllowlist(); };
    // The last observation reported; the owner clears it to have the next tick report afresh.
    std::optional<Observation> last;

    // Starts, or restarts, the tick timer, and listens for announced changes.
    void start();
    // One observation, read now, neither stored nor reported.
    Observation observe();
    void tick();

    const std::string& ownBundleID() const { return ownBundleID_; }

private:
    struct CachedField {
        ProcessID processID;
        AXElement element;
    };
    // The visible label of the last field described: labels rarely change under a focused field,
    // and finding one walks its container.
    struct InferredLabel {
        AXElement field;
        std::optional<std::string> text;
    };
    struct Search {
        ProcessID processID;
        MainLoop::Clock::time_point at;
    };
    // What a read depends on besides the field itself.
    struct Target {
        ProcessID processID;
        std::string bundleID;
        AppAllowlist allowlist;
        friend bool operator==(const Target&, const Target&) = default;
    };
    struct Read {
        Target target;
        Observation observation;
        MainLoop::Clock::time_point at;
    };
    enum class Reading { always, mayReuse };

    Observation observe(Reading reading);
    // An observation of the gates: the next one that passes them reads.
    Observation unread(Observation observation);
    bool canReuse(const Target& target) const;
    Observation read(Target target);
    Observation readField(ProcessID processID, const std::string& bundleID);
    void changed(const AXChange& change);
    std::function<void()> weakTick();
    void enableWebAccessibility(const AXElement& app, ProcessID processID, const std::string& bundleID);
    std::optional<AXElement> focusedField(const AXElement& app, ProcessID processID);
    Observation readText(const AXElement& field);
    FieldInfo describe(const AXElement& field);

    AccessibilityInterface& ax_;
    Workspace& workspace_;
    MainLoop& loop_;
    AccessibilityEvents* events_;
    AXRead read_;
    TimerHandle timer_;
    TimerHandle settle_;
    std::set<ProcessID> enhancedPIDs_;
    std::string ownBundleID_;
    std::optional<CachedField> cachedField_;
    std::optional<Search> lastSearch_;
    std::optional<Read> lastRead_;
    // A change was announced since the last read.
    bool announced_ = false;
    // Processes whose field changed with nothing announced: read on every tick until they announce
    // a text or caret change.
    std::set<ProcessID> unannouncedPIDs_;
    std::optional<InferredLabel> inferredLabel_;
};

} // namespace clarivo
