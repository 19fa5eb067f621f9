#pragma once

#include "capture/AXRead.h"
#include "capture/Workspace.h"
#include "core/MainLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clarivo {

// A diagnostic: once a second, one line on standard error about what the accessibility interface
// reports for the frontmost application and how the reader and the field policy treat it.
class AXProbe {
public:
    using Log = std::function<void(std::string_view line)>;

    static constexpr AccessibilityInterface::Seconds messagingTimeout{0.5};
    static constexpr MainLoop::Duration sampleInterval = std::chrono::seconds(1);

    // `log` defaults to writing each line to standard error.
    AXProbe(AccessibilityInterface& ax, Workspace& workspace, MainLoop& loop, Log log = {});

    // Samples for `seconds` seconds (at least one sample), paced by the main loop, then calls
    // `finished`. The probe must outlive the run.
    void run(int seconds, std::function<void()> finished);

    // "nil", or the role ("?" when absent), "/", the subrole ("-" when absent).
    std::string describe(const std::optional<AXElement>& element) const;

private:
    void sample(int t, int count, std::function<void()> finished);
    std::string sampleLine(int t);
    std::string resolvedPart(const std::optional<AXElement>& element) const;

    AccessibilityInterface& ax_;
    Workspace& workspace_;
    MainLoop& loop_;
    AXRead read_;
    Log log_;
};

} // namespace clarivo
