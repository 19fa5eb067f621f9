#pragma once

#include "capture/AXMonitor.h"
#include "capture/atspi/AtspiAccessibility.h"
#include "capture/atspi/LinuxWorkspace.h"
#include "e2e/support/GLibLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace clarivo::e2e {

using namespace std::chrono_literals;

// The real backend, workspace and monitor inside the private desktop session.
class Desktop {
public:
    // Why end-to-end tests cannot run in this process's environment, or empty.
    static std::string problem();

    Desktop();

    AtspiAccessibility ax;
    LinuxWorkspace workspace{ax};
    GLibLoop loop;
    std::shared_ptr<AXMonitor> monitor;
    AppAllowlist allowlist;

    // Polls `condition`, running the GLib context in between, for at most `timeout`.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s);
    // Observes until the observation equals `expected` or the time runs out; the last one seen.
    Observation waitForObservation(const Observation& expected, std::chrono::milliseconds timeout = 15s);
    bool waitForFrontmost(ProcessID processID, std::chrono::milliseconds timeout = 20s);

    // Types into the focused window with the X test extension.
    static bool type(const std::string& text);
    // Types one character at a time, each once the field shows the one before: typed fast,
    // some applications drop characters that xdotool maps onto a spare key, combining marks
    // among them. For applications without EditableText.
    bool typeEachCharacter(ProcessID processID, const std::string& text);
    // Replaces the text of the application's focused field through EditableText and puts the
    // caret at `caret` (in the toolkit's offsets; ASCII text keeps them equal).
    bool setFocusedText(ProcessID processID, const std::string& text,
                        std::optional<int> caret = std::nullopt);
    // Gives keyboard focus to the element of the application's active window whose "id"
    // attribute (web pages) is `id`.
    bool focusByID(ProcessID processID, const std::string& id);
    std::optional<AXElement> focusedElement(ProcessID processID);
};

std::string describe(const Observation& observation);

} // namespace clarivo::e2e
