#pragma once

#include "capture/AXRead.h"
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

// Looks at the frontmost application every 0.3 s, applies the privacy gates in order, reads the
// focused text box and reports the observation when it changed. Create it with make_shared: the
// timer holds it weakly.
class AXMonitor : public std::enable_shared_from_this<AXMonitor> {
public:
    static constexpr MainLoop::Duration tickInterval = std::chrono::milliseconds(300);
    static constexpr MainLoop::Duration searchInterval = std::chrono::milliseconds(1500);
    static constexpr AccessibilityInterface::Seconds messagingTimeout{0.25};
    static constexpr std::size_t maxChars = 1000;
    // Used when the workspace reports no identifier of our own.
    static constexpr std::string_view builtInBundleID = "app.clarivo.Clarivo";

    // Browsers built on Chromium, which also need the enhanced-interface switch.
    static const std::set<std::string, std::less<>>& chromium();

    AXMonitor(AccessibilityInterface& ax, Workspace& workspace, MainLoop& loop);
    ~AXMonitor();
    AXMonitor(const AXMonitor&) = delete;
    AXMonitor& operator=(const AXMonitor&) = delete;

    std::function<void(const Observation&)> onObservation;
    std::function<bool()> isEnabled = [] { return false; };
    std::function<AppAllowlist()> allowlist = [] { return AppAllowlist(); };
    // The last observation reported; the owner clears it to have the next tick report afresh.
    std::optional<Observation> last;

    // Starts, or restarts, the tick timer.
    void start();
    // One observation, computed now, neither stored nor reported.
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

    void enableWebAccessibility(const AXElement& app, ProcessID processID, const std::string& bundleID);
    std::optional<AXElement> focusedField(const AXElement& app, ProcessID processID);
    Observation readText(const AXElement& field);
    FieldInfo describe(const AXElement& field);

    AccessibilityInterface& ax_;
    Workspace& workspace_;
    MainLoop& loop_;
    AXRead read_;
    TimerHandle timer_;
    std::set<ProcessID> enhancedPIDs_;
    std::string ownBundleID_;
    std::optional<CachedField> cachedField_;
    std::optional<Search> lastSearch_;
    std::optional<InferredLabel> inferredLabel_;
};

} // namespace clarivo
